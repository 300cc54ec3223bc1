// Entry names as the image stores them (GBK bytes, backslashes between folders) and as
// the file system holds them (UTF-8, slashes). A name that is not valid GBK is kept byte
// for byte, and a file name that is not valid UTF-8 is stored byte for byte, so that any
// image comes back unchanged from an unpack and a repack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hxf {

// GBK to UTF-8; nothing when the bytes are not GBK that converts back to the same bytes.
std::optional<std::string> gbkToUtf8(std::string_view gbk);
// UTF-8 to GBK; nothing when the text is not UTF-8 or holds a character GBK lacks.
std::optional<std::string> utf8ToGbk(std::string_view utf8);

// The folder names and the file name of a stored name, in order. A GBK name is split at
// its decoded backslashes (a 0x5C that is the second byte of a character never splits);
// any other name at every 0x5C byte. Empty parts (from doubled backslashes) are kept.
std::vector<std::string> decodeEntryName(std::string_view stored);

// The stored form of a path relative to the packed folder (parts joined by '/').
// Nothing when the path is valid UTF-8 but holds a character that GBK cannot hold.
std::optional<std::string> encodeEntryName(std::string_view relativePath);

// False when the parts, resolved as the system resolves a path (either slash separates,
// "." stays, ".." goes up), would lead out of the folder they are taken below, or when
// the name is absolute.
bool staysInside(const std::vector<std::string>& parts);

// The folder in which unpacking keeps the files it replaces, directly in the output folder.
inline constexpr std::string_view kKeptFolder = ".kept";

// True when the parts, resolved as staysInside resolves them, name that folder (in any case
// of its ASCII letters) or lead below it: no entry may write there.
bool liesInKeptFolder(const std::vector<std::string>& parts);

// A name as a person gives it (as list shows it): its folder names and file name, split
// at every '/' and '\\'. These are compared with the parts decodeEntryName gives.
std::vector<std::string> givenNameParts(std::string_view name);
// The pieces of one decoded part between its '/' bytes (the part itself when it has none):
// the steps the system would take through such a name.
std::vector<std::string_view> slashSteps(std::string_view part);

// The order of a folder listing: byte by byte on the stored (GBK) form, with A-Z folded to
// a-z and every other byte compared as an unsigned value; a prefix orders first.
bool NameLess(std::string_view a, std::string_view b);

}  // namespace hxf
