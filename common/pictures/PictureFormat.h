// Which picture format some bytes read as, by their content alone, among the formats the
// platform's picture codecs know.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pictures {

// "bmp", "png", "jpeg", "gif", "tiff", "ico", …; "" when no codec takes the bytes. `start` is
// the file's beginning (64 KiB are plenty): the codecs tell a format by its first bytes.
std::string pictureFormatOf(std::span<const std::uint8_t> start);

}  // namespace pictures
