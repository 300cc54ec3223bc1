// Which picture format some bytes read as, by their content alone, among the formats the
// system's image codecs know. Only the Windows build has this form (Windows Imaging
// Component); the Linux build asks Qt's readers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sys {

// "bmp", "png", "jpeg", "gif", "tiff", "ico", …; "" when no codec takes the bytes. `start` is
// the file's beginning: the codecs tell a format by its first bytes.
std::string pictureFormatOf(std::span<const std::uint8_t> start);

}  // namespace sys
