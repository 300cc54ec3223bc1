// How the bytes of an image are shown to a person: names as their files would be named,
// header texts quoted, anything a terminal would act on written as \xNN.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/Escaping.h"

namespace hxf {

// A stored name as unpacking would name its file below out_hxf, `separator` between
// folders: a GBK name decoded to UTF-8 and shown as shownLine shows it, any other name
// byte for byte with every byte below 0x20 or from 0x7F up shown as \xNN. With '/' as
// separator, no backslash is left, so such an escape cannot be mistaken for the name.
std::string shownName(std::string_view stored, char separator = '/');

// The two rules of bytes written for people (text/Escaping.h): shownLine for status lines
// and names, quotedBytes for a header's fields.
using escaping::isPrintableAscii;
using escaping::quotedBytes;
using escaping::shownLine;

// Two lower-case hex digits per byte, nothing between them.
std::string hexBytes(std::string_view bytes);
// "0x" and eight upper-case hex digits.
std::string hexNumber(std::uint32_t value);

}  // namespace hxf
