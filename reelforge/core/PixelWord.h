// The `pixel word`: a colour of three 8-bit channels as RGB565. The dropped low bits are
// simply discarded (no rounding, no dithering), so every pixel converts on its own.
#pragma once

#include <cstdint>

namespace reelforge {

constexpr std::uint16_t pixelWord(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

// The same word for a pixel held as 0xffRRGGBB, in whole-word operations that pack many
// pixels at once.
constexpr std::uint16_t pixelWord(std::uint32_t pixel) {
    return static_cast<std::uint16_t>((pixel >> 8 & 0xF800) | (pixel >> 5 & 0x07E0) |
                                      (pixel >> 3 & 0x001F));
}

// A `pixel word` back as 0xffRRGGBB. Each field is widened to 8 bits by repeating its high
// bits below it, so 0 stays 0 and a full field becomes 255: white stays white.
constexpr std::uint32_t widenPixelWord(std::uint16_t word) {
    const std::uint32_t red = word >> 11;
    const std::uint32_t green = word >> 5 & 0x3F;
    const std::uint32_t blue = word & 0x1F;
    return 0xFF000000u | (red << 3 | red >> 2) << 16 | (green << 2 | green >> 4) << 8 |
           (blue << 3 | blue >> 2);
}

}  // namespace reelforge
