/*
 * Turns stored bytes and numbers into text for people. Names, quoted texts and plain hex share one
 * lower-case digit table, and one test for control bytes decides what must be escaped. The
 * functions keep no state and return new strings, so a result outlives the bytes it was made from.
 */
#include "ImageText.h"

#include "EntryName.h"

namespace hxf {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The byte is unsigned so that the shift gives 0 to 15: 0x1B becomes \x1b. A negative char would
// index outside the table.
void appendEscaped(std::string& text, unsigned char byte) {
    text += "\\x";
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
}

// Bytes from 0x80 up are not counted here; each caller decides about them, because in decoded
// UTF-8 they are parts of characters.
bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string shownName(std::string_view stored) {
    const std::optional<std::string> utf8 = gbkToUtf8(stored);
    // UTF-8 never holds 0x5C inside a character, so the decoded backslashes are the
    // separators; in a name that is not GBK, every 0x5C is.
    const bool escapeHigh = !utf8;
    std::string shown;
    for (const char c : utf8 ? std::string_view(*utf8) : stored) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += '/';
        } else if (isControl(byte) || (escapeHigh && byte >= 0x80)) {
            appendEscaped(shown, byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string quotedBytes(std::string_view bytes) {
    std::string quoted = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A stored backslash is doubled, so the four stored characters \x0a differ from the escape
        // for a line feed.
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (isControl(byte) || byte >= 0x80) {
            appendEscaped(quoted, byte);
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// True for an empty text.
bool isPrintableAscii(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (isControl(byte) || byte >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string hexBytes(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

std::string hexNumber(std::uint32_t value) {
    constexpr char kUpper[] = "0123456789ABCDEF";
    std::string hex = "0x";
    // Starts at the top four bits and keeps leading zeros: 0x1A2B gives 0x00001A2B.
    for (int shift = 28; shift >= 0; shift -= 4) {
        hex += kUpper[(value >> shift) & 0x0F];
    }
    return hex;
}

}  // namespace hxf
