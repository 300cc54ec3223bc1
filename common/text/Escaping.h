// Bytes written for people, by two named rules, so that no name or header can act on a
// terminal or forge a line:
// - shownLine, for lines about names: UTF-8 text as it is, except control bytes (below 0x20,
//   and 0x7F), the C1 controls U+0080 to U+009F and any byte that is not part of valid UTF-8,
//   each byte of which is shown as \xNN;
// - quotedBytes, for bytes of a fixed format (a header's fields): in double quotes, printable
//   ASCII as it is ('"' and '\' escaped with '\'), every other byte as \xNN.
// Each program keeps the case of the hex digits its lines have always had.
#pragma once

#include <string>
#include <string_view>

namespace escaping {

enum class HexDigits { Lower, Upper };

// A line shown once comes back unchanged when shown again.
std::string shownLine(std::string_view line, HexDigits digits = HexDigits::Lower);

std::string quotedBytes(std::string_view bytes, HexDigits digits = HexDigits::Lower);
// What quotedBytes puts between the quotes (for a JSON string, which has quotes of its own).
std::string escapedBytes(std::string_view bytes, HexDigits digits = HexDigits::Lower);

// One byte as \xNN, as both rules write it.
std::string escapedByte(unsigned char byte, HexDigits digits = HexDigits::Lower);

// Whether every byte is printable ASCII (0x20 to 0x7E).
bool isPrintableAscii(std::string_view bytes);

}  // namespace escaping
