#include "pictures/Dither.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

#include "ani1/Ani1Layout.h"
#include "ani1/PixelWord.h"

namespace pictures {

namespace {

constexpr int kWidth = static_cast<int>(ani1::kFrameWidth);
constexpr int kHeight = static_cast<int>(ani1::kFrameHeight);

// The level of `bits` bits nearest to the 8-bit `value`, and that level widened back to 8
// bits as the device shows it.
struct Level {
    int field;
    int shown;
};

Level nearest(int value, int bits) {
    const int top = (1 << bits) - 1;
    const int field = std::clamp((value * top + 127) / 255, 0, top);
    const auto shown =
        static_cast<int>(ani1::widenedField(static_cast<std::uint32_t>(field), bits));
    return {field, shown};
}

}  // namespace

void ditherToPixelWords(const PictureView& picture,
                        std::span<std::uint16_t, ani1::kPixelCount> words) {
    assert(picture.width == kWidth && picture.height == kHeight);
    // Errors carried to the current and the next row, three channels each, with one spare
    // pixel on either side so that the edges need no test.
    std::vector<int> current(3 * (kWidth + 2), 0);
    std::vector<int> next(3 * (kWidth + 2), 0);
    constexpr std::array kBits{ani1::kRedBits, ani1::kGreenBits, ani1::kBlueBits};
    for (int y = 0; y < kHeight; ++y) {
        const std::uint32_t* row = picture.row(y);
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t pixel = row[x];
            const std::array<int, 3> channels{redOf(pixel), greenOf(pixel), blueOf(pixel)};
            std::array<std::uint32_t, 3> fields{};
            for (std::size_t c = 0; c < 3; ++c) {
                const std::size_t here = 3 * static_cast<std::size_t>(x + 1) + c;
                // The carried error is in sixteenths.
                const int wanted = std::clamp(channels[c] + current[here] / 16, 0, 255);
                const Level level = nearest(wanted, kBits[c]);
                fields[c] = static_cast<std::uint32_t>(level.field);
                const int error = wanted - level.shown;
                current[here + 3] += error * 7;
                next[here - 3] += error * 3;
                next[here] += error * 5;
                next[here + 3] += error * 1;
            }
            words[static_cast<std::size_t>(y * kWidth + x)] =
                ani1::pixelWordOfFields(fields[0], fields[1], fields[2]);
        }
        std::swap(current, next);
    }
}

}  // namespace pictures
