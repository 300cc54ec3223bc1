// The picture seam's PNG encoder: a PNG of 8-bit RGB of the picture's size, whose pixels a
// reader other than the encoder gives back exactly; an empty picture is refused.
#include "pictures/PngEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PngPixels.h"
#include "TestFiles.h"
#include "pictures/Picture.h"

namespace reelforge {
namespace {

std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Every pixel differs from its neighbours, and in each of red, green and blue.
std::uint32_t patternWord(int x, int y) {
    return pictures::rgbWord(static_cast<std::uint8_t>(x * 7 + y),
                             static_cast<std::uint8_t>(y * 13),
                             static_cast<std::uint8_t>(255 - x * 3 - y * 5));
}

TEST(PngEncoderTest, WritesAnRgbPngOfTheSizeGiven) {
    const pictures::Picture picture(5, 2);
    const std::vector<std::uint8_t> png = pictures::encodePng(picture.view());
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // IHDR: width, height, 8 bits, colour type 2 (RGB).
    EXPECT_EQ(bigEndianAt(png, 16), 5u);
    EXPECT_EQ(bigEndianAt(png, 20), 2u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);
}

TEST(PngEncoderTest, KeepsEveryPixelOfTheRowsWidth) {
    // Rows apart in memory, with words past each row's width that are not the picture's; the
    // top byte of the picture's own words is not looked at.
    constexpr int kWidth = 37;
    constexpr int kHeight = 11;
    constexpr std::ptrdiff_t kStride = kWidth + 5;
    std::vector<std::uint32_t> words(std::size_t{kStride} * kHeight, 0xff00ff00u);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            words[static_cast<std::size_t>(y * kStride + x)] = patternWord(x, y) & 0x00ffffffu;
        }
    }
    const test::TempDir dir;
    const std::string path = dir.file("picture.png");
    test::writeBytes(path, pictures::encodePng({kWidth, kHeight, words.data(), kStride}));

    const test::PngPixels decoded = test::decodePng(path);
    ASSERT_EQ(decoded.width, kWidth);
    ASSERT_EQ(decoded.height, kHeight);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            wrong += decoded.at(x, y) != patternWord(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PngEncoderTest, RefusesAnEmptyPicture) {
    const std::uint32_t word = 0xff000000u;
    const pictures::PictureView views[] = {
        {0, 2, &word, 1},
        {1, 0, &word, 1},
        {-1, 1, &word, 1},
        {1, 1, nullptr, 1},
    };
    for (const pictures::PictureView& view : views) {
        SCOPED_TRACE(std::to_string(view.width) + " x " + std::to_string(view.height));
        EXPECT_THROW(pictures::encodePng(view), pictures::PngEncodeError);
    }
}

}  // namespace
}  // namespace reelforge
