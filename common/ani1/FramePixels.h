// A frame's pixels as the writer packs them: 320 × 240 words 0xffRRGGBB (the top byte is not
// looked at), rows top first. Not owned: whoever made them keeps them alive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Ani1Layout.h"

namespace ani1 {

struct FramePixels {
    const std::uint32_t* pixels = nullptr;
    // Row y starts at pixels + y * stride: a decoder's rows may be padded.
    std::ptrdiff_t stride = kFrameWidth;

    const std::uint32_t* row(std::uint32_t y) const {
        return pixels + static_cast<std::ptrdiff_t>(y) * stride;
    }
};

}  // namespace ani1
