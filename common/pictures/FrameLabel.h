// A frame's number drawn in a font of its own, so that a contact sheet comes out the same on
// every machine whatever fonts it has.
#pragma once

#include <cstdint>

#include "Picture.h"

namespace pictures {

// The size of the label drawLabel draws for `number`: its digits side by side, one pixel
// apart.
int labelWidth(std::uint64_t number);
int labelHeight();

// Draws `number` in decimal in `colour` (0xffRRGGBB), centred in the box of `width` ×
// `height` at (left, top); where the space left over is odd, the extra pixel is to the right
// of (or below) the number. A number wider than its box overhangs both sides evenly. Only the
// digits' pixels change, and only those inside `canvas`: the box may lie partly or wholly
// outside it.
void drawLabel(Picture& canvas, int left, int top, int width, int height, std::uint64_t number,
               std::uint32_t colour);

}  // namespace pictures
