// How the bytes of an image are shown to a person: names as their files would be named,
// header texts quoted, anything a terminal would act on written as \xNN.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hxf {

// A stored name as unpacking would name its file below out_hxf, '/' between folders: a
// GBK name decoded to UTF-8, any other name byte for byte. Control bytes, and in a name
// that is not GBK every byte from 0x7F up, are shown as \xNN; since every backslash has
// become '/', such an escape cannot be mistaken for part of the name.
std::string shownName(std::string_view stored);

// The bytes in double quotes: printable ASCII as it is ('"' and '\' escaped with '\'),
// every other byte as \xNN.
std::string quotedBytes(std::string_view bytes);

bool isPrintableAscii(std::string_view bytes);
// Two lower-case hex digits per byte, nothing between them.
std::string hexBytes(std::string_view bytes);
// "0x" and eight upper-case hex digits.
std::string hexNumber(std::uint32_t value);

}  // namespace hxf
