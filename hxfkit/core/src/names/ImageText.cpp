/*
 * Turns names, bytes and numbers from an image into text to show. shownName decodes a stored name
 * as GBK where it can and otherwise escapes it byte by byte, with the caller's separator in place
 * of each backslash that separates.
 */
#include "hxf/names/ImageText.h"

#include <algorithm>

#include "hxf/names/EntryName.h"
#include "text/Escaping.h"

namespace hxf {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::string shownName(std::string_view stored, char separator) {
    if (std::optional<std::string> utf8 = gbkToUtf8(stored)) {
        // UTF-8 never holds 0x5C inside a character, so the decoded backslashes are the
        // separators.
        std::replace(utf8->begin(), utf8->end(), '\\', separator);
        return shownLine(*utf8);
    }
    // Not GBK: every 0x5C is a separator.
    std::string shown;
    for (const char c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += separator;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Control bytes, 0x7F and everything above are escaped, so the result is plain ASCII
            // apart from the caller's separator.
            shown += escaping::escapedByte(byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string hexBytes(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // High half first: byte 0x4A becomes "4a".
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

// Always eight digits: 0x1F gives "0x0000001F".
std::string hexNumber(std::uint32_t value) {
    constexpr char kUpper[] = "0123456789ABCDEF";
    std::string hex = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        hex += kUpper[(value >> shift) & 0x0F];
    }
    return hex;
}

}  // namespace hxf
