/*
 * Renders arbitrary bytes as readable text, writing those that cannot be shown plainly as \x and
 * two hex digits. shownName decodes a stored name and hands it to shownLine, which keeps valid
 * UTF-8 and escapes control characters and broken sequences. quotedBytes goes further and escapes
 * everything beyond ASCII, while hexBytes and hexNumber write digits only.
 */
#include "hxf/names/ImageText.h"

#include <algorithm>

#include "hxf/names/EntryName.h"

namespace hxf {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendEscaped(std::string& text, unsigned char byte) {
    text += "\\x";
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
}

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// The length of the valid UTF-8 sequence that starts at `at`, or 0 when none does
// (a stray continuation byte, an overlong form, a surrogate, a code point above U+10FFFF).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms, and leads above F4 only code points past
    // U+10FFFF, so neither is accepted.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 9F BF would be U+07FF, which fits in two bytes, so after E0 the second byte starts at
        // A0.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        // ED A0 80 would be U+D800, the first surrogate, so after ED the second byte ends at 9F.
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        // F4 8F BF BF is U+10FFFF, the last code point; the 0x90 after F0 likewise starts at
        // U+10000.
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first because byte(1) may lie past the end of the text.
    if (at + length > text.size() || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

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
        // The name did not decode as a whole, so each byte from 0x80 up is escaped by itself, even
        // where a pair might form a character.
        if (c == '\\') {
            shown += separator;
        } else if (isControl(byte) || byte >= 0x80) {
            appendEscaped(shown, byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string shownLine(std::string_view line) {
    std::string shown;
    shown.reserve(line.size());
    std::size_t at = 0;
    while (at < line.size()) {
        // A run of printable ASCII, as most of a line is, goes over in one piece.
        const std::size_t plain = at;
        while (at < line.size() && static_cast<unsigned char>(line[at]) >= 0x20 &&
               static_cast<unsigned char>(line[at]) < 0x7F) {
            ++at;
        }
        shown.append(line, plain, at - plain);
        if (at == line.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x80) {
            appendEscaped(shown, byte);  // a control byte
            ++at;
            continue;
        }
        const std::size_t length = utf8SequenceLength(line, at);
        // U+0080 to U+009F are C2 80 to C2 9F.
        const bool c1 =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(line[at + 1]) < 0xA0;
        if (length == 0 || c1) {
            // A broken sequence gives up a single byte, so that the scan can resume at a good
            // character right behind it: E4 followed by 'A' shows as \xe4A. A C1 control is a
            // whole character, and both of its bytes are escaped.
            const std::size_t escaped = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < escaped; ++i) {
                appendEscaped(shown, static_cast<unsigned char>(line[at + i]));
            }
            at += escaped;
        } else {
            shown.append(line, at, length);
            at += length;
        }
    }
    return shown;
}

// Backslashes in the input are doubled, so the four characters \x41 come out as \\x41 and cannot
// be taken for an escaped byte.
std::string quotedBytes(std::string_view bytes) {
    std::string quoted = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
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

// Space counts as printable, tab and line breaks do not, and an empty text passes.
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

// Pads to eight digits by walking all eight nibbles from the top: 255 gives 0x000000FF.
std::string hexNumber(std::uint32_t value) {
    constexpr char kUpper[] = "0123456789ABCDEF";
    std::string hex = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        hex += kUpper[(value >> shift) & 0x0F];
    }
    return hex;
}

}  // namespace hxf
