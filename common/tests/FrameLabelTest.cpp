#include "pictures/FrameLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pictures {
namespace {

constexpr std::uint32_t kBackground = 0xff000000u;
constexpr std::uint32_t kInk = 0xffe0c040u;
constexpr std::uint64_t kLargest = 18'446'744'073'709'551'615u;  // 20 digits

struct Box {
    int left, top, width, height;
};

Picture drawn(int width, int height, const Box& box, std::uint64_t number) {
    Picture canvas(width, height);
    drawLabel(canvas, box.left, box.top, box.width, box.height, number, kInk);
    return canvas;
}

// The smallest rectangle holding every pixel that is not the background.
struct InkBounds {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when none
    int pixels = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

InkBounds inkOf(const Picture& canvas) {
    InkBounds ink{canvas.width(), canvas.height(), -1, -1, 0};
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.row(y)[x] != kBackground) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.pixels;
            }
        }
    }
    return ink;
}

int pixelsOf(const Picture& canvas, std::uint32_t colour) {
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            count += canvas.row(y)[x] == colour;
        }
    }
    return count;
}

// The pixels of a rectangle of `canvas`, row after row.
std::vector<std::uint32_t> pixelsIn(const Picture& canvas, int left, int top, int width,
                                    int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = top; y < top + height; ++y) {
        pixels.insert(pixels.end(), canvas.row(y) + left, canvas.row(y) + left + width);
    }
    return pixels;
}

// A digit as drawn alone in a box of its own size.
std::vector<std::uint32_t> glyphOf(int digit) {
    const int width = labelWidth(static_cast<std::uint64_t>(digit));
    const Picture canvas = drawn(width, labelHeight(), {0, 0, width, labelHeight()},
                                 static_cast<std::uint64_t>(digit));
    return pixelsIn(canvas, 0, 0, width, labelHeight());
}

TEST(FrameLabel, IsCentredInItsBoxWithAnOddPixelAfterIt) {
    // Numbers whose first and last digits reach the sides of their cells, so that the ink's
    // bounds are the label's.
    struct Case {
        std::uint64_t number;
        Box box;
    };
    const Case cases[] = {
        {0, {0, 0, 160, 18}},       // even spare both ways
        {8, {0, 0, 161, 19}},       // odd spare both ways
        {42, {160, 120, 160, 18}},  // a box away from the corner, as on a sheet
        {2027, {3, 5, 37, 8}},      // one row to spare
        {65536, {10, 10, 29, 7}},   // exactly as wide and as high as the label
        {9'223'372'036'854'775'807u, {0, 100, 320, 18}},  // 19 digits
        // Wider than the box: it overhangs by 7 on the left and 6 on the right.
        {9'223'372'036'854'775'807u, {20, 100, 100, 18}},
        {9'223'372'036'854'775'807u, {20, 100, 99, 5}},  // evenly; taller than the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.number << " in " << c.box.width << " x " << c.box.height << " at "
                     << c.box.left << "," << c.box.top);
        const Picture canvas = drawn(340, 140, c.box, c.number);
        const InkBounds ink = inkOf(canvas);
        ASSERT_EQ(ink.width(), labelWidth(c.number));
        ASSERT_EQ(ink.height(), labelHeight());
        const int leftSpace = ink.left - c.box.left;
        const int rightSpace = c.box.left + c.box.width - 1 - ink.right;
        const int topSpace = ink.top - c.box.top;
        const int bottomSpace = c.box.top + c.box.height - 1 - ink.bottom;
        // With the label's size, the sides' difference alone places it.
        EXPECT_EQ(rightSpace - leftSpace, (c.box.width - ink.width()) & 1);
        EXPECT_EQ(bottomSpace - topSpace, (c.box.height - ink.height()) & 1);
        // Only the digits' pixels change, and all to the colour given.
        EXPECT_EQ(pixelsOf(canvas, kInk), ink.pixels);
    }
}

TEST(FrameLabel, GivesEachDigitAGlyphOfItsOwn) {
    std::vector<std::vector<std::uint32_t>> glyphs;
    for (int digit = 0; digit <= 9; ++digit) {
        glyphs.push_back(glyphOf(digit));
        const std::vector<std::uint32_t>& glyph = glyphs.back();
        const auto inked = std::count(glyph.begin(), glyph.end(), kInk);
        EXPECT_GT(inked, 0) << digit;
        EXPECT_LT(inked, static_cast<std::ptrdiff_t>(glyph.size())) << digit;
        for (int other = 0; other < digit; ++other) {
            EXPECT_NE(glyph, glyphs[static_cast<std::size_t>(other)]) << digit << " and " << other;
        }
    }
}

TEST(FrameLabel, DrawsTheDigitsLeftToRightOnePixelApart) {
    for (const std::uint64_t number : {std::uint64_t{0}, std::uint64_t{1'234'567'890}, kLargest}) {
        const std::string digits = std::to_string(number);
        SCOPED_TRACE(digits);
        const int width = labelWidth(number);
        const Picture canvas = drawn(width, labelHeight(), {0, 0, width, labelHeight()}, number);
        const int glyphWidth = labelWidth(0);
        const int step = labelWidth(10) - glyphWidth;
        EXPECT_EQ(width, static_cast<int>(digits.size()) * step - (step - glyphWidth));
        for (std::size_t i = 0; i < digits.size(); ++i) {
            const int cell = static_cast<int>(i) * step;
            EXPECT_EQ(pixelsIn(canvas, cell, 0, glyphWidth, labelHeight()),
                      glyphOf(digits[i] - '0'))
                << "digit " << i;
            if (i + 1 < digits.size()) {
                const std::vector<std::uint32_t> gap =
                    pixelsIn(canvas, cell + glyphWidth, 0, step - glyphWidth, labelHeight());
                EXPECT_EQ(std::count(gap.begin(), gap.end(), kInk), 0) << "after digit " << i;
            }
        }
    }
}

TEST(FrameLabel, DrawsOnlyTheCanvasPartOfALabelThatOverhangsIt) {
    // Each clipped drawing is compared with the same drawing on a canvas large enough for all
    // of it: a pixel written past a row's end would land on the next row and show.
    constexpr int kWidth = 40;
    constexpr int kHeight = 12;
    constexpr int kMargin = 200;
    struct Case {
        const char* what;
        Box box;
        std::uint64_t number;
    };
    const Case cases[] = {
        {"over the right side", {20, 2, 40, 8}, 123'456},
        {"over the left side", {-25, 2, 40, 8}, 987'654},
        {"over the top", {0, -4, 40, 7}, 2'580},
        {"over the bottom", {0, 8, 40, 7}, 3'690},
        {"over a corner", {30, 9, 20, 7}, 8'888},
        {"wider than the canvas", {0, 0, kWidth, kHeight}, kLargest},
        {"wholly outside", {kWidth + 5, 0, 30, kHeight}, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture clipped = drawn(kWidth, kHeight, c.box, c.number);
        const Picture whole =
            drawn(kWidth + 2 * kMargin, kHeight + 2 * kMargin,
                  {c.box.left + kMargin, c.box.top + kMargin, c.box.width, c.box.height}, c.number);
        EXPECT_EQ(pixelsIn(clipped, 0, 0, kWidth, kHeight),
                  pixelsIn(whole, kMargin, kMargin, kWidth, kHeight));
    }
}

TEST(FrameLabel, DrawsNothingForABoxAtTheEndsOfTheCoordinates) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const Box boxes[] = {{kMin, 0, 100, 12},
                         {kMax - 10, 0, 100, 12},
                         {0, kMax, 40, kMax},
                         {kMax, kMax, kMax, kMax},
                         {0, kMin, 40, 12}};
    for (const Box& box : boxes) {
        SCOPED_TRACE(testing::Message()
                     << box.left << "," << box.top << " " << box.width << " x " << box.height);
        EXPECT_EQ(inkOf(drawn(40, 12, box, kLargest)).pixels, 0);
    }
}

}  // namespace
}  // namespace pictures
