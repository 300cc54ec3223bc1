// The system's PNG encoder: a PNG of the size given, in memory; rows that do not fill the
// size are refused. The pixels themselves are checked by reelforge's --extract tests.
#include "pictures/PngEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pictures/PictureFormat.h"

namespace sys {
namespace {

std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

TEST(PngEncoder, WritesAPngOfTheSizeGiven) {
    const std::vector<std::uint8_t> rgb(3 * 5 * 2, 0x7F);
    const std::vector<std::uint8_t> png = encodePng(5, 2, rgb);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(pictureFormatOf(png), "png");
    // IHDR: width, height, 8 bits, colour type 2 (RGB).
    EXPECT_EQ(bigEndianAt(png, 16), 5u);
    EXPECT_EQ(bigEndianAt(png, 20), 2u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);
}

TEST(PngEncoder, RefusesRowsThatDoNotFillTheSize) {
    const std::uint32_t sizes[][2] = {{0, 2}, {5, 0}, {5, 3}, {4, 2}};
    const std::vector<std::uint8_t> rgb(3 * 5 * 2);
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        EXPECT_THROW(encodePng(width, height, rgb), PngEncodeError);
    }
}

}  // namespace
}  // namespace sys
