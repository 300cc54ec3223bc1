// ANI1 frames as pictures, and pictures as PNG files.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Ani1.h"
#include "pictures/Picture.h"

namespace reelforge {

// Fills `picture` (made 320 × 240 when it is not) with the widened pixel words.
void framePicture(std::span<const std::uint16_t, kPixelCount> words, pictures::Picture& picture);

// Encodes `picture` as PNG by the picture seam and writes it through SaveFile: whole or not at
// all. Throws pictures::PngEncodeError, std::bad_alloc, or SaveFile's errors.
void writePng(const pictures::PictureView& picture, const std::string& path);

}  // namespace reelforge
