// A loaded picture: its size and, for every pixel, 8-bit red, green and blue, with row 0
// the top row as the picture is shown. Each pixel is one word 0xffRRGGBB, so a frame is
// packed in one pass over whole words.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "ani1/FramePixels.h"

namespace reelforge {

struct Picture {
    int width = 0;
    int height = 0;
    // Not owned: whoever made the picture keeps the pixels alive. Row y starts at
    // pixels + y * stride.
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t stride = 0;

    const std::uint32_t* row(int y) const { return pixels + y * stride; }
};

// The pixels of a 320 × 240 picture, as the ANI1 writer takes them.
inline ani1::FramePixels framePixels(const Picture& picture) {
    assert(picture.width == static_cast<int>(ani1::kFrameWidth));
    assert(picture.height == static_cast<int>(ani1::kFrameHeight));
    return {picture.pixels, picture.stride};
}

constexpr std::uint8_t redOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> 16);
}
constexpr std::uint8_t greenOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> 8);
}
constexpr std::uint8_t blueOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel);
}

}  // namespace reelforge
