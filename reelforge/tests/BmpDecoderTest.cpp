// The picture seam's BMP decoder, run from bytes in memory: every variant reelforge relies on
// decodes to the pixels it was written from, one decoder for all of them in turn; the size
// comes from the header alone; and what is no BMP is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "pictures/BmpDecoder.h"

namespace reelforge {
namespace {

using test::BmpFormat;
using test::Compression;
using test::Rgb;

constexpr int kWidth = 7;
constexpr int kHeight = 5;

const std::vector<Rgb> kPalette = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                   {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {9, 99, 199}};

// Palette indices (or colours) that change from one pixel to the next.
std::vector<std::uint32_t> paletteIndices() {
    std::vector<std::uint32_t> values;
    for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) {
        values.push_back((i * 5 + i / kWidth) % static_cast<std::uint32_t>(kPalette.size()));
    }
    return values;
}

std::uint32_t word(Rgb colour) {
    return 0xff000000u | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 |
           colour.blue;
}

struct Variant {
    const char* name;
    BmpFormat format;
    bool indexed;
};

std::vector<Variant> variants() {
    return {
        {"1 bit", {1, Compression::None, false, false, {kPalette[0], kPalette[7]}, {}, 0}, true},
        {"4 bits", {4, Compression::None, false, false, kPalette, {}, 0}, true},
        {"8 bits", {8, Compression::None, false, false, kPalette, {}, 0}, true},
        {"8 bits top-down", {8, Compression::None, true, false, kPalette, {}, 0}, true},
        {"8 bits, gap before the pixels",
         {8, Compression::None, false, false, kPalette, {}, 9},
         true},
        {"RLE8", {8, Compression::Rle8, false, false, kPalette, {}, 0}, true},
        {"24 bits", {24, Compression::None, false, false, {}, {}, 0}, false},
        {"24 bits top-down", {24, Compression::None, true, false, {}, {}, 0}, false},
        {"24 bits, 12-byte header", {24, Compression::None, false, true, {}, {}, 0}, false},
        {"32 bits", {32, Compression::None, false, false, {}, {}, 0}, false},
    };
}

// What each pixel of `variant` must decode to, and the values the file holds.
void expected(const Variant& variant, std::vector<std::uint32_t>& values,
              std::vector<std::uint32_t>& words) {
    values = paletteIndices();
    words.clear();
    for (std::uint32_t& value : values) {
        if (variant.indexed) {
            value %= static_cast<std::uint32_t>(variant.format.palette.size());
            words.push_back(word(variant.format.palette[value]));
        } else {
            const Rgb colour = kPalette[value];
            value = test::rgbValue(colour);
            words.push_back(word(colour));
        }
    }
}

TEST(BmpDecoderTest, DecodesEveryVariantToItsPixels) {
    // One decoder for all: what it keeps from one picture must not show in the next.
    pictures::BmpDecoder decoder;
    for (const Variant& variant : variants()) {
        SCOPED_TRACE(variant.name);
        std::vector<std::uint32_t> values;
        std::vector<std::uint32_t> words;
        expected(variant, values, words);
        const std::vector<std::uint8_t> file =
            test::encodeBmp(kWidth, kHeight, variant.format, values);

        decoder.readHeader(file);
        ASSERT_EQ(decoder.width(), kWidth);
        ASSERT_EQ(decoder.height(), kHeight);
        // A stride wider than the row: the words past each row stay as they were.
        constexpr std::ptrdiff_t kStride = kWidth + 3;
        std::vector<std::uint32_t> pixels(std::size_t{kStride} * kHeight, 0x12345678u);
        decoder.decode(pixels.data(), kStride);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                EXPECT_EQ(pixels[static_cast<std::size_t>(y * kStride + x)],
                          words[static_cast<std::size_t>(y * kWidth + x)])
                    << "at " << x << ", " << y;
            }
            EXPECT_EQ(pixels[static_cast<std::size_t>(y * kStride + kWidth)], 0x12345678u);
        }
    }
}

TEST(BmpDecoderTest, DecodesIntoThePixelsItIsGiven) {
    // 320 × 240 at 24 bits, as the plain command's frames come: the decoder writes every
    // word of the caller's buffer and no other.
    const test::TestPicture picture = test::patternPicture(320, 240, 3);
    const std::vector<std::uint8_t> file = test::bmp24(picture);
    pictures::BmpDecoder decoder;
    decoder.readHeader(file);
    std::vector<std::uint32_t> pixels(320 * 240 + 1, 0x12345678u);
    decoder.decode(pixels.data(), 320);
    int wrong = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            wrong += pixels[static_cast<std::size_t>(y * 320 + x)] != word(picture.at(x, y));
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixels.back(), 0x12345678u);
}

TEST(BmpDecoderTest, TellsTheSizeFromTheHeadersAlone) {
    // 4096 × 4096 at 24 bits: 48 MiB of pixels that are not there.
    const std::vector<std::uint8_t> headers =
        test::encodeBmpData(4096, 4096, BmpFormat{}, std::vector<std::uint8_t>(16, 0));
    pictures::BmpDecoder decoder;
    decoder.readHeader(headers);
    EXPECT_EQ(decoder.width(), 4096);
    EXPECT_EQ(decoder.height(), 4096);
}

TEST(BmpDecoderTest, RefusesWhatIsNoBmp) {
    const std::vector<std::uint8_t> bmp =
        test::encodeBmp(2, 2, BmpFormat{}, std::vector<std::uint32_t>(4, 0));
    const std::vector<std::vector<std::uint8_t>> notBmps = {
        {},
        {'h', 'e', 'l', 'l', 'o', '\n'},
        // A BMP's first bytes without the rest of its headers.
        std::vector<std::uint8_t>(bmp.begin(), bmp.begin() + 10),
        // A PNG signature: only the BMP decoder may look at the bytes.
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
    };
    pictures::BmpDecoder decoder;
    for (const std::vector<std::uint8_t>& bytes : notBmps) {
        SCOPED_TRACE(bytes.size());
        EXPECT_THROW(decoder.readHeader(bytes), pictures::BmpDecodeError);
        // Nor are the pixels of the last picture decoded again.
        std::vector<std::uint32_t> pixels(4);
        EXPECT_THROW(decoder.decode(pixels.data(), 2), pictures::BmpDecodeError);
        decoder.readHeader(bmp);
    }
}

}  // namespace
}  // namespace reelforge
