// Floyd–Steinberg error diffusion to RGB565: each pixel takes the nearest word, and what that
// loses is spread to the pixels right of it and below it, so a gradient keeps its average
// colour on the device instead of falling into bands.
#pragma once

#include <cstdint>
#include <span>

#include "Ani1.h"
#include "pictures/Picture.h"

namespace reelforge {

// The picture must be 320 × 240.
void ditherToPixelWords(const pictures::PictureView& picture,
                        std::span<std::uint16_t, kPixelCount> words);

}  // namespace reelforge
