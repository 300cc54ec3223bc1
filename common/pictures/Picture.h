// A picture as the seam hands it over: its size and, for every pixel, 8-bit red, green and
// blue, with row 0 the top row as the picture is shown. Each pixel is one word 0xffRRGGBB, so
// a frame is packed in one pass over whole words and a decoder can write straight into it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ani1/FramePixels.h"

namespace pictures {

// Pixels someone else keeps alive; row y starts at pixels + y * stride (in words).
struct PictureView {
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t stride = 0;

    const std::uint32_t* row(int y) const { return pixels + y * stride; }
};

// A picture that owns its pixels, rows packed one after another.
class Picture {
public:
    Picture() = default;
    // Every pixel black. Throws std::bad_alloc.
    Picture(int width, int height)
        : m_width(width),
          m_height(height),
          m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                   0xff000000u) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_pixels.empty(); }
    std::uint32_t* row(int y) { return m_pixels.data() + static_cast<std::ptrdiff_t>(y) * m_width; }
    const std::uint32_t* row(int y) const {
        return m_pixels.data() + static_cast<std::ptrdiff_t>(y) * m_width;
    }
    PictureView view() const { return {m_width, m_height, m_pixels.data(), m_width}; }
    std::vector<std::uint32_t>& words() { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

// The pixels of a 320 × 240 picture, as the ANI1 writer takes them.
inline ani1::FramePixels framePixels(const PictureView& picture) {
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
constexpr std::uint32_t rgbWord(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xff000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

// A word 0xAARRGGBB as it shows over black: each channel times alpha / 255, rounded, and
// opaque. Decoders hand transparent pixels over through this one rule.
constexpr std::uint32_t overBlack(std::uint32_t word) {
    const std::uint32_t alpha = word >> 24;
    if (alpha == 0xff) {
        return word;
    }
    const auto times = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    return rgbWord(static_cast<std::uint8_t>(times(redOf(word))),
                   static_cast<std::uint8_t>(times(greenOf(word))),
                   static_cast<std::uint8_t>(times(blueOf(word))));
}

inline void putOverBlack(Picture& picture) {
    for (std::uint32_t& word : picture.words()) {
        word = overBlack(word);
    }
}

}  // namespace pictures
