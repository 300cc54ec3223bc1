/*
 * Copies a name byte by byte, escaping backslashes and control bytes, so a line feed becomes \x0A.
 */
#include "PrintableName.h"

namespace reelforge {

std::string printableName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes would be negative and pass the test for control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            text += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace reelforge
