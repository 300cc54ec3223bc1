// The `pixel word`: a colour of three 8-bit channels as RGB565. The dropped low bits are
// simply discarded (no rounding, no dithering), so every pixel converts on its own.
#pragma once

#include <cstdint>

namespace ani1 {

// The width of each field of the word, from its high end.
inline constexpr int kRedBits = 5;
inline constexpr int kGreenBits = 6;
inline constexpr int kBlueBits = 5;

// The word of three fields already cut to their widths.
constexpr std::uint16_t pixelWordOfFields(std::uint32_t red, std::uint32_t green,
                                          std::uint32_t blue) {
    return static_cast<std::uint16_t>(red << (kGreenBits + kBlueBits) | green << kBlueBits | blue);
}

constexpr std::uint16_t pixelWord(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return pixelWordOfFields(std::uint32_t{red} >> (8 - kRedBits),
                             std::uint32_t{green} >> (8 - kGreenBits),
                             std::uint32_t{blue} >> (8 - kBlueBits));
}

// The same word for a pixel held as 0xffRRGGBB, in whole-word operations that pack many
// pixels at once.
constexpr std::uint16_t pixelWord(std::uint32_t pixel) {
    return static_cast<std::uint16_t>((pixel >> 8 & 0xF800) | (pixel >> 5 & 0x07E0) |
                                      (pixel >> 3 & 0x001F));
}

// A field of `bits` bits widened to 8 by repeating its high bits below it, so 0 stays 0 and
// a full field becomes 255: white stays white.
constexpr std::uint32_t widenedField(std::uint32_t field, int bits) {
    return field << (8 - bits) | field >> (2 * bits - 8);
}

// A `pixel word` back as 0xffRRGGBB, each field widened.
constexpr std::uint32_t widenPixelWord(std::uint16_t word) {
    const std::uint32_t red = widenedField(word >> (kGreenBits + kBlueBits), kRedBits);
    const std::uint32_t green =
        widenedField(word >> kBlueBits & ((1u << kGreenBits) - 1), kGreenBits);
    const std::uint32_t blue = widenedField(word & ((1u << kBlueBits) - 1), kBlueBits);
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

}  // namespace ani1
