// A frame as a PNG file, encoded straight from its pixel words with libpng: 8-bit RGB, each
// field widened by repeating its high bits, rows unfiltered and zlib's default compression,
// which is several times faster than adaptive filtering for files hardly larger.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Ani1.h"

namespace reelforge {

// Replaces the contents of `png`. Throws std::bad_alloc, or std::runtime_error with libpng's
// reason.
void encodeFramePng(std::span<const std::uint16_t, kPixelCount> words,
                    std::vector<std::uint8_t>& png);

}  // namespace reelforge
