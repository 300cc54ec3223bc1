// Finding an entry by the name a person gives, as unpacking names its file: "." and ".."
// resolved, the name cut at a zero byte, '/' or '\' between folders. A name that is not
// found gets the names it probably meant (the same file name, or the same name in another
// case), so that "boot.ani" leads to "res/boot.ani" without ever being taken for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hxf/format/EntryReader.h"

namespace hxf {

// The folder names and the file name of the file that unpacking writes for a name of these
// parts (Entry::parts, or givenNameParts): a '/' inside a part parts folders too, "." and
// empty parts are passed over, ".." goes up a folder. Nothing when unpacking writes no file
// for it: the name leaves the folder, or its last part names no file ("", "." or "..").
std::optional<std::vector<std::string>> resolvedName(const std::vector<std::string>& parts);

// Looks for one given name among the entries of an image, fed one by one as a scan reads
// them. Memory stays flat: only a few names are kept, whatever the image holds.
class EntryLookup {
public:
    // The most names kept for a message: of the entries matched, and of the hints.
    static constexpr std::size_t kMostMatchesNamed = 10;
    static constexpr std::size_t kMostHints = 5;

    explicit EntryLookup(std::string_view given);

    // Whether `entry` (a file entry) is one the name means. A name that unpacking resolves
    // means every entry that resolves to the same file; one that does not (it leaves the
    // folder, or names no file) means the entries stored with exactly its parts.
    bool matches(const Entry& entry) const;
    // matches(entry), counted, and remembered as a hint when it is none.
    bool consider(const Entry& entry);

    int matchCount() const { return m_matchCount; }
    // Whether every entry matched is stored under one name (a name stored more than once).
    bool matchesShareOneName() const { return m_oneStoredName; }
    // "a/b, a/../a/b", the matches as list shows them, at most kMostMatchesNamed.
    std::string matchNames() const;
    // The entries the name probably meant, as list shows them, in the image's order.
    const std::vector<std::string>& hints() const { return m_hints; }
    // "; did you mean res/boot.ani?" after a line that says the name is not found; empty
    // when there is no hint.
    std::string hintText() const;

private:
    std::vector<std::string> m_givenParts;
    std::optional<std::vector<std::string>> m_resolved;
    std::string m_foldedLastPart;
    int m_matchCount = 0;
    bool m_oneStoredName = true;
    std::string m_firstStoredName;
    std::vector<std::string> m_matchNames;
    std::vector<std::string> m_hints;
};

// The names of an image's entries that probably mean `given`, for an image read on its own
// (after a job that found no entry of that name). Throws sys::Error when it cannot be read.
std::vector<std::string> probableNames(const sys::File& image, std::string_view given);
// hintText's form of `hints`.
std::string hintText(const std::vector<std::string>& hints);

}  // namespace hxf
