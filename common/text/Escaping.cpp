/*
 * Turns bytes into text fit to be shown, in two ways that share one printable test and one \xNN
 * form. shownLine walks a line by UTF-8 sequences, as utf8::sequenceLength measures them, and
 * escapes only what is a control or malformed. escapedBytes takes one byte at a time and knows no
 * UTF-8, so every byte outside printable ASCII is escaped; quotedBytes adds the quotes around it.
 */
#include "text/Escaping.h"

#include "text/Utf8.h"

namespace escaping {

namespace {

void appendEscaped(std::string& text, unsigned char byte, HexDigits digits) {
    text += escapedByte(byte, digits);
}

bool isPrintable(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

}  // namespace

std::string escapedByte(unsigned char byte, HexDigits digits) {
    const char* hex = digits == HexDigits::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // The high half comes first: 0x1B gives hex[1] and hex[11], so \x1b in lower case.
    return {'\\', 'x', hex[byte >> 4], hex[byte & 0x0F]};
}

// A backslash is copied as it is, which is why a second pass changes nothing.
std::string shownLine(std::string_view line, HexDigits digits) {
    std::string shown;
    shown.reserve(line.size());
    std::size_t at = 0;
    while (at < line.size()) {
        // A run of printable ASCII, as most of a line is, goes over in one piece.
        const std::size_t plain = at;
        while (at < line.size() && isPrintable(static_cast<unsigned char>(line[at]))) {
            ++at;
        }
        shown.append(line, plain, at - plain);
        if (at == line.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x80) {
            appendEscaped(shown, byte, digits);  // a control byte
            ++at;
            continue;
        }
        const std::size_t length = utf8::sequenceLength(line, at);
        // U+0080 to U+009F are C2 80 to C2 9F.
        const bool c1 =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(line[at + 1]) < 0xA0;
        // A C1 control is escaped whole: C2 85 becomes \xc2\x85. Of a malformed sequence only the
        // first byte is, and the next is judged afresh: E5 41 becomes \xe5A.
        if (length == 0 || c1) {
            const std::size_t escaped = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < escaped; ++i) {
                appendEscaped(shown, static_cast<unsigned char>(line[at + i]), digits);
            }
            at += escaped;
        } else {
            shown.append(line, at, length);
            at += length;
        }
    }
    return shown;
}

std::string quotedBytes(std::string_view bytes, HexDigits digits) {
    return '"' + escapedBytes(bytes, digits) + '"';
}

std::string escapedBytes(std::string_view bytes, HexDigits digits) {
    std::string quoted;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested before isPrintable, which would let both characters through bare.
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (isPrintable(byte)) {
            quoted += c;
        } else {
            appendEscaped(quoted, byte, digits);
        }
    }
    return quoted;
}

bool isPrintableAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (!isPrintable(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

}  // namespace escaping
