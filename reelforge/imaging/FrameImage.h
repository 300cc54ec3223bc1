// ANI1 frames as Qt images, and images as PNG files.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <string>

#include "Ani1.h"
#include "pictures/Picture.h"

namespace reelforge {

// Fills `image` (made 320 × 240 RGB32 when it is not) with the widened pixel words.
void toFrameImage(std::span<const std::uint16_t, kPixelCount> words, QImage& image);

// Encodes `image` as PNG and writes it through SaveFile: whole or not at all.
void writePng(const QImage& image, const std::string& path);

// Encodes `picture` as PNG by the picture seam and writes it through SaveFile: whole or not at
// all. Throws pictures::PngEncodeError, std::bad_alloc, or SaveFile's errors.
void writePng(const pictures::PictureView& picture, const std::string& path);

}  // namespace reelforge
