// A frame as a PNG file, encoded by the system's PNG encoder from the same 8-bit RGB rows the
// Linux build hands libpng: each field widened by repeating its high bits.
#include <array>
#include <cstdint>
#include <stdexcept>

#include "FramePng.h"
#include "pictures/PngEncoder.h"

namespace reelforge {

void encodeFramePng(std::span<const std::uint16_t, kPixelCount> words,
                    std::vector<std::uint8_t>& png) {
    std::vector<std::uint8_t> rgb(3 * std::size_t{kPixelCount});
    for (std::size_t i = 0; i < kPixelCount; ++i) {
        const std::uint32_t pixel = widenPixelWord(words[i]);
        rgb[3 * i] = static_cast<std::uint8_t>(pixel >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixel);
    }
    try {
        png = sys::encodePng(kFrameWidth, kFrameHeight, rgb);
    } catch (const sys::PngEncodeError& error) {
        // The header promises libpng's kinds of error: a runtime_error with the reason.
        throw std::runtime_error(std::string("cannot encode a PNG file: ") + error.what());
    }
}

}  // namespace reelforge
