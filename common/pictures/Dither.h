// Floyd–Steinberg error diffusion to RGB565: each pixel takes the nearest word, and what that
// loses is spread to the pixels right of it and below it, so a gradient keeps its average
// colour on the device instead of falling into bands.
#pragma once

#include <cstdint>
#include <span>

#include "ani1/Ani1Layout.h"
#include "ani1/PixelWord.h"
#include "pictures/Picture.h"

namespace pictures {

// The picture must be 320 × 240.
void ditherToPixelWords(const PictureView& picture,
                        std::span<std::uint16_t, ani1::kPixelCount> words);

}  // namespace pictures
