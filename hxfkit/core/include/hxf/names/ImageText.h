// How the bytes of an image are shown to a person: names as their files would be named,
// header texts quoted, anything a terminal would act on written as \xNN.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hxf {

// A stored name as unpacking would name its file below out_hxf, `separator` between
// folders: a GBK name decoded to UTF-8 and shown as shownLine shows it, any other name
// byte for byte with every byte below 0x20 or from 0x7F up shown as \xNN. With '/' as
// separator, no backslash is left, so such an escape cannot be mistaken for the name.
std::string shownName(std::string_view stored, char separator = '/');

// A status line as it may reach a terminal or a log: UTF-8 text as it is, except control
// bytes (below 0x20, and 0x7F), the C1 controls U+0080 to U+009F and any byte that is not
// part of valid UTF-8, each byte of which is shown as \xNN. A line shown once comes
// back unchanged when shown again.
std::string shownLine(std::string_view line);

// The bytes in double quotes: printable ASCII as it is ('"' and '\' escaped with '\'),
// every other byte as \xNN.
std::string quotedBytes(std::string_view bytes);

bool isPrintableAscii(std::string_view bytes);
// Two lower-case hex digits per byte, nothing between them.
std::string hexBytes(std::string_view bytes);
// "0x" and eight upper-case hex digits.
std::string hexNumber(std::uint32_t value);

}  // namespace hxf
