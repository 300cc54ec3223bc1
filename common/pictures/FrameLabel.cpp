#include "FrameLabel.h"

#include <array>
#include <string>

namespace pictures {

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kSpacing = 1;

// One row per line, the leftmost pixel in the highest of the five bits.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;
constexpr std::array<Glyph, 10> kDigits{{
    {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110},  // 0
    {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110},  // 1
    {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111},  // 2
    {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110},  // 3
    {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010},  // 4
    {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110},  // 5
    {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110},  // 6
    {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000},  // 7
    {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110},  // 8
    {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100},  // 9
}};

// Positions in 64 bits: a box far off the canvas must not overflow on the way.
using Position = std::int64_t;

// Where a run of `size` pixels starts to be centred in `room` pixels from `start`: the
// halving rounds down, also when the run is the longer, so an odd pixel falls after the run.
Position centred(Position start, Position room, Position size) {
    const Position spare = room - size;
    return start + (spare >= 0 ? spare / 2 : -((-spare + 1) / 2));
}

void drawGlyph(Picture& canvas, Position left, Position top, const Glyph& glyph,
               std::uint32_t colour) {
    for (int row = 0; row < kGlyphHeight; ++row) {
        const Position y = top + row;
        if (y < 0 || y >= canvas.height()) {
            continue;
        }
        std::uint32_t* pixels = canvas.row(static_cast<int>(y));
        const std::uint32_t bits = glyph[static_cast<std::size_t>(row)];
        for (int column = 0; column < kGlyphWidth; ++column) {
            const Position x = left + column;
            const std::uint32_t bit = std::uint32_t{1} << (kGlyphWidth - 1 - column);
            if ((bits & bit) != 0 && x >= 0 && x < canvas.width()) {
                pixels[x] = colour;
            }
        }
    }
}

}  // namespace

int labelWidth(std::uint64_t number) {
    const int digits = static_cast<int>(std::to_string(number).size());
    return digits * kGlyphWidth + (digits - 1) * kSpacing;
}

int labelHeight() {
    return kGlyphHeight;
}

void drawLabel(Picture& canvas, int left, int top, int width, int height, std::uint64_t number,
               std::uint32_t colour) {
    const std::string digits = std::to_string(number);
    const Position x = centred(left, width, labelWidth(number));
    const Position y = centred(top, height, kGlyphHeight);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const Position cell = x + static_cast<Position>(i) * (kGlyphWidth + kSpacing);
        drawGlyph(canvas, cell, y, kDigits[static_cast<std::size_t>(digits[i] - '0')], colour);
    }
}

}  // namespace pictures
