// The system's BMP decoder and format check on Windows (Windows Imaging Component), run from
// bytes in memory: every variant reelforge relies on decodes to the pixels it was written
// from, the size comes from the header alone, and what is no BMP is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "pictures/BmpDecoder.h"
#include "pictures/PictureFormat.h"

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

TEST(BmpDecoderWindowsTest, DecodesEveryVariantToItsPixels) {
    for (const Variant& variant : variants()) {
        SCOPED_TRACE(variant.name);
        std::vector<std::uint32_t> values;
        std::vector<std::uint32_t> words;
        expected(variant, values, words);
        const std::vector<std::uint8_t> file =
            test::encodeBmp(kWidth, kHeight, variant.format, values);

        sys::BmpDecoder decoder(file);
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

TEST(BmpDecoderWindowsTest, TellsTheSizeFromTheHeadersAlone) {
    // 4096 × 4096 at 24 bits: 48 MiB of pixels that are not there.
    const std::vector<std::uint8_t> headers =
        test::encodeBmpData(4096, 4096, BmpFormat{}, std::vector<std::uint8_t>(16, 0));
    const sys::BmpDecoder decoder(headers);
    EXPECT_EQ(decoder.width(), 4096);
    EXPECT_EQ(decoder.height(), 4096);
}

TEST(BmpDecoderWindowsTest, RefusesWhatIsNoBmp) {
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
    for (const std::vector<std::uint8_t>& bytes : notBmps) {
        SCOPED_TRACE(bytes.size());
        EXPECT_THROW(sys::BmpDecoder{bytes}, sys::BmpDecodeError);
    }
}

TEST(BmpDecoderWindowsTest, NamesTheFormatOfWhatReadsAsAPicture) {
    // The smallest whole GIF: one pixel of a two-colour palette.
    const std::vector<std::uint8_t> gif = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    0,    0, 255, 255,
        255, ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0, ';'};
    const std::vector<std::uint8_t> bmp =
        test::encodeBmp(3, 2, BmpFormat{}, std::vector<std::uint32_t>(6, 0));
    const std::vector<std::uint8_t> animation = {'A', 'N', 'I', '1', 0, 0, 0, 0};
    const std::vector<std::uint8_t> text = {'f', 'r', 'a', 'm', 'e', 's', '\n'};

    EXPECT_EQ(sys::pictureFormatOf(bmp), "bmp");
    EXPECT_EQ(sys::pictureFormatOf(gif), "gif");
    EXPECT_EQ(sys::pictureFormatOf(animation), "");
    EXPECT_EQ(sys::pictureFormatOf(text), "");
    EXPECT_EQ(sys::pictureFormatOf({}), "");
}

}  // namespace
}  // namespace reelforge
