/*
 * Scans UTF-8 text for private use characters, decoding only sequences of three or four bytes, as
 * shorter ones cannot hold such a character.
 */
#include "PrivateUse.h"

namespace sys {

namespace {

bool isPrivateUse(char32_t c) {
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

}  // namespace

bool containsPrivateUse(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (length < 3 || i + length > text.size()) {
            i += 1;
            continue;
        }
        // The lead byte gives the top bits: EE 80 80 starts as 0xE and ends as 0xE000.
        char32_t c = lead & (length == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (isPrivateUse(c)) {
            return true;
        }
        i += length;
    }
    return false;
}

}  // namespace sys
