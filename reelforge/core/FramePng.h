// A frame as a PNG file, encoded by the picture seam: 8-bit RGB, each field of the pixel words
// widened by repeating its high bits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Ani1.h"

namespace reelforge {

// Throws std::bad_alloc, or pictures::PngEncodeError (a std::runtime_error) with the codec's
// reason.
std::vector<std::uint8_t> encodeFramePng(std::span<const std::uint16_t, kPixelCount> words);

}  // namespace reelforge
