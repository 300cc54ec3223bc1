// Pictures read through the picture reader over a file of the system layer, by each build's
// own codecs (Qt on Linux, the system's on Windows): the same names, frame counts and pixels
// in both, from files written here from known pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureFiles.h"
#include "TempFolder.h"
#include "pictures/Picture.h"
#include "pictures/PictureReader.h"
#include "sys/File.h"

namespace pictures {
namespace {

using common::test::Bytes;
using common::test::Pixels;

// The words of `picture`, row after row.
std::vector<std::uint32_t> wordsOf(const Picture& picture) {
    std::vector<std::uint32_t> words;
    for (int y = 0; y < picture.height(); ++y) {
        words.insert(words.end(), picture.row(y), picture.row(y) + picture.width());
    }
    return words;
}

// The pixels as a reader hands them over: transparency over black.
Pixels overBlackOf(Pixels pixels) {
    for (std::uint32_t& word : pixels.words) {
        word = overBlack(word);
    }
    return pixels;
}

Pixels withAlpha(Pixels pixels) {
    for (std::size_t i = 0; i < pixels.words.size(); ++i) {
        const std::uint32_t alpha = i % 3 == 0 ? 0 : i % 3 == 1 ? 0x80 : 0xff;
        pixels.words[i] = (pixels.words[i] & 0xffffffu) | alpha << 24;
    }
    return pixels;
}

class PictureReaderTest : public testing::Test {
protected:
    // The file `name` holding `bytes`, open for reading.
    sys::File file(const std::string& name, const Bytes& bytes) {
        const std::string path = m_folder.file(name);
        common::test::writeBytes(common::test::pathOf(path), bytes);
        return sys::File::openRead(path, sys::Input::RegularOnly);
    }

    common::test::TempDir m_folder;
};

struct StillCase {
    const char* name;
    Bytes bytes;
    const char* format;
    Pixels expected;
};

TEST_F(PictureReaderTest, ReadsAStillPictureOfEachFormatPixelForPixel) {
    const Pixels small = common::test::patternPixels(5, 3, 1);
    // More rows than one strip of a decoder that copies a strip at a time.
    const Pixels tall = common::test::patternPixels(3, 150, 2);
    const std::vector<std::uint32_t> palette{0x102030, 0xff0000, 0x00ff80, 0xfefdfc};
    std::vector<std::uint8_t> indices;
    Pixels paletted{7, 3, {}};
    for (int i = 0; i < 21; ++i) {
        indices.push_back(static_cast<std::uint8_t>((i * 5 + i / 7) % 4));
        paletted.words.push_back(0xff000000u | palette[indices.back()]);
    }
    const Pixels translucent = withAlpha(common::test::patternPixels(6, 4, 3));
    const StillCase cases[] = {
        {"24-bit BMP", common::test::bmpBytes(small, 24), "BMP", small},
        {"24-bit BMP of several strips", common::test::bmpBytes(tall, 24), "BMP", tall},
        {"32-bit BMP", common::test::bmpBytes(small, 32), "BMP", small},
        {"8-bit BMP with a palette", common::test::bmpPaletteBytes(7, 3, palette, indices), "BMP",
         paletted},
        {"RGB PNG", common::test::pngBytes(small, false), "PNG", small},
        {"RGB PNG of several strips", common::test::pngBytes(tall, false), "PNG", tall},
        {"RGBA PNG", common::test::pngBytes(translucent, true), "PNG", overBlackOf(translucent)},
        {"RGB TIFF", common::test::tiffBytes({small}), "TIFF", small},
        {"ICO of a PNG", common::test::icoBytes(common::test::pngBytes(translucent, true), 6, 4),
         "ICO", overBlackOf(translucent)},
    };
    for (const StillCase& c : cases) {
        sys::File in = file("still", c.bytes);
        PictureReader reader(in);
        EXPECT_EQ(reader.format(), c.format) << c.name;
        EXPECT_TRUE(reader.hasSignature()) << c.name;
        ASSERT_EQ(reader.frameCount(), 1) << c.name;
        EXPECT_FALSE(reader.isAnimation()) << c.name;
        const Picture picture = reader.next();
        EXPECT_EQ(picture.width(), c.expected.width) << c.name;
        EXPECT_EQ(picture.height(), c.expected.height) << c.name;
        EXPECT_EQ(wordsOf(picture), c.expected.words) << c.name;
    }
}

// An 8 × 8 grey JPEG of one block whose only coefficient is its DC, 80: every pixel
// 128 + 80 / 8, which every decoder's inverse transform gives exactly.
Bytes greyJpeg() {
    Bytes jpeg{0xFF, 0xD8};
    // Quantisation table 0: all ones.
    jpeg.insert(jpeg.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    jpeg.insert(jpeg.end(), 64, 1);
    // Baseline, 8 bits, 8 × 8, one component (1, no subsampling, table 0).
    jpeg.insert(jpeg.end(), {0xFF, 0xC0, 0x00, 0x0B, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
    // DC table 0: one code of length 1 for size 7; AC table 0: one of length 1 for the end
    // of the block.
    jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 1});
    jpeg.insert(jpeg.end(), 15, 0);
    jpeg.push_back(7);
    jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0x00, 0x14, 0x10, 1});
    jpeg.insert(jpeg.end(), 15, 0);
    jpeg.push_back(0x00);
    jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0});
    // '0' (size 7), 1010000 (80), '0' (end of block), padded with ones.
    jpeg.insert(jpeg.end(), {0x50, 0x7F});
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

TEST_F(PictureReaderTest, ReadsAJpeg) {
    sys::File in = file("grey.jpg", greyJpeg());
    PictureReader reader(in);
    EXPECT_EQ(reader.format(), "JPEG");
    ASSERT_EQ(reader.frameCount(), 1);
    const Picture picture = reader.next();
    ASSERT_EQ(picture.width(), 8);
    ASSERT_EQ(picture.height(), 8);
    EXPECT_EQ(wordsOf(picture), std::vector<std::uint32_t>(64, rgbWord(138, 138, 138)));
}

// A true-colour TGA of 2 × 2 pixels, bottom row first, with the footer of version 2.0 that
// readers know the format by: it has no signature.
Bytes tga() {
    Bytes tga{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    // Blue, green, red: a red and a green pixel under a blue and a white one.
    tga.insert(tga.end(), {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
    const std::string footer("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26);
    tga.insert(tga.end(), footer.begin(), footer.end());
    return tga;
}

TEST_F(PictureReaderTest, ReadsAFormatWithoutASignatureWhenItsDecoderTakesIt) {
    sys::File in = file("colours.tga", tga());
    PictureReader reader(in);
    EXPECT_EQ(reader.format(), "TGA");
    EXPECT_FALSE(reader.hasSignature());
    ASSERT_EQ(reader.frameCount(), 1);
    const Picture picture = reader.next();
    EXPECT_EQ(wordsOf(picture),
              (std::vector<std::uint32_t>{0xff0000ffu, 0xffffffffu, 0xffff0000u, 0xff00ff00u}));
}

TEST_F(PictureReaderTest, ReadsEveryPageOfATiff) {
    const std::vector<Pixels> pages{common::test::patternPixels(3, 2, 4),
                                    common::test::patternPixels(2, 5, 5)};
    sys::File in = file("pages.tif", common::test::tiffBytes(pages));
    PictureReader reader(in);
    EXPECT_EQ(reader.format(), "TIFF");
    ASSERT_EQ(reader.frameCount(), 2);
    EXPECT_FALSE(reader.isAnimation());
    for (const Pixels& page : pages) {
        const Picture picture = reader.next();
        EXPECT_EQ(picture.width(), page.width);
        EXPECT_EQ(wordsOf(picture), page.words);
    }
}

// R, G, B, W and black; '.' is transparent, shown as black.
std::uint32_t colourOf(char letter) {
    switch (letter) {
        case 'R':
            return 0xff0000;
        case 'G':
            return 0x00ff00;
        case 'B':
            return 0x0000ff;
        case 'W':
            return 0xffffff;
        default:
            return 0x000000;
    }
}

std::vector<std::uint32_t> shown(const std::string& rows) {
    std::vector<std::uint32_t> words;
    for (const char letter : rows) {
        if (letter != '/') {
            words.push_back(0xff000000u | colourOf(letter));
        }
    }
    return words;
}

TEST_F(PictureReaderTest, ComposesAGifsFramesFromItsImages) {
    // Red, then green over it with a transparent hole, cleared after it is shown, then blue.
    common::test::GifSpec gif{4, 2, {0xff0000, 0x00ff00, 0x0000ff, 0xffffff}, 3, {}};
    gif.images = {
        {0, 0, 4, 2, 1, std::nullopt, true, {}, false, std::vector<std::uint8_t>(8, 0)},
        {1, 0, 2, 2, 2, std::uint8_t{3}, true, {}, false, {1, 3, 3, 1}},
        {0, 1, 1, 1, 0, std::nullopt, true, {}, false, {2}},
    };
    sys::File in = file("three.gif", common::test::gifBytes(gif));
    PictureReader reader(in);
    EXPECT_EQ(reader.format(), "GIF");
    ASSERT_EQ(reader.frameCount(), 3);
    EXPECT_TRUE(reader.isAnimation());
    for (const char* expected : {"RRRR/RRRR", "RGRR/RRGR", "R..R/B..R"}) {
        const Picture frame = reader.next();
        ASSERT_EQ(frame.width(), 4);
        ASSERT_EQ(frame.height(), 2);
        EXPECT_EQ(wordsOf(frame), shown(expected)) << expected;
    }
}

TEST_F(PictureReaderTest, RefusesAPictureOverTheLimitByTheSizeItsHeaderNames) {
    // 9000 × 9000 is 77 Mpixel: more than is read, though each file holds far fewer pixels,
    // so that a decoder that went on would fail another way (or take 300 MiB first).
    constexpr std::uint32_t kSide = 9000;
    Bytes jpeg = greyJpeg();
    // The frame header's height and width, after its marker, length and precision.
    for (const std::size_t at : {std::size_t{2 + 69 + 5}, std::size_t{2 + 69 + 7}}) {
        jpeg[at] = kSide >> 8;
        jpeg[at + 1] = kSide & 0xFF;
    }
    Bytes tiff = common::test::tiffBytes({common::test::patternPixels(2, 2)});
    // The first IFD's width and length entries, whose values are LONGs at 8 into each.
    const std::size_t ifd = std::size_t{tiff[4]} | std::size_t{tiff[5]} << 8;
    for (const std::size_t entry : {ifd + 2, ifd + 2 + 12}) {
        tiff[entry + 8] = kSide & 0xFF;
        tiff[entry + 9] = kSide >> 8;
    }
    const std::pair<const char*, Bytes> cases[] = {
        {"PNG",
         common::test::pngNamingSize(
             common::test::pngBytes(common::test::patternPixels(1, 1), false), kSide, kSide)},
        {"JPEG", jpeg},
        {"TIFF", tiff},
    };
    for (const auto& [format, bytes] : cases) {
        sys::File in = file("large", bytes);
        PictureReader reader(in);
        EXPECT_EQ(reader.format(), format);
        try {
            reader.frameCount();
            ADD_FAILURE() << format << " was taken";
        } catch (const PictureError& error) {
            EXPECT_EQ(error.kind(), PictureError::Kind::TooLarge) << format << ": " << error.what();
            EXPECT_EQ(error.what(), std::string("a ") + format + " of 9000 × 9000 pixels is more " +
                                        "than --fit reads (64 Mpixel)");
        }
    }
}

TEST_F(PictureReaderTest, RefusesAGifWhoseScreenIsOverTheLimit) {
    constexpr int kSide = 9000;
    const common::test::GifSpec gif{
        kSide, kSide, {0xff0000}, 0, {{0, 0, 1, 1, 0, std::nullopt, false, {}, false, {0}}}};
    sys::File in = file("large.gif", common::test::gifBytes(gif));
    PictureReader reader(in);
    try {
        reader.frameCount();
        reader.next();
        ADD_FAILURE() << "a GIF of 9000 × 9000 was read";
    } catch (const PictureError& error) {
#ifdef _WIN32
        // By the screen it is composed on, before any image is decoded.
        EXPECT_EQ(error.kind(), PictureError::Kind::TooLarge) << error.what();
#else
        // Qt tells the size of the first image, when the screen is far larger, and composes on
        // the screen all the same, over its own limit of memory for a picture.
        EXPECT_EQ(error.kind(), PictureError::Kind::Damaged) << error.what();
#endif
    }
}

TEST_F(PictureReaderTest, RefusesWhatIsNoPictureAndWhatIsCut) {
    const Bytes gif = common::test::gifBytes(
        {2, 1, {0xff0000, 0x00ff00}, 0, {{0, 0, 2, 1, 0, std::nullopt, false, {}, false, {0, 1}}}});
    const Bytes png = common::test::pngBytes(common::test::patternPixels(4, 4), false);
    const std::string text = "just some words, which no codec reads as a picture\n";
    const struct {
        const char* name;
        Bytes bytes;
        PictureError::Kind kind;
    } cases[] = {
        {"text", Bytes(text.begin(), text.end()), PictureError::Kind::NotAPicture},
        {"a GIF without its trailer", Bytes(gif.begin(), gif.end() - 1),
         PictureError::Kind::Damaged},
        {"a PNG cut in its data", Bytes(png.begin(), png.begin() + 60),
         PictureError::Kind::Damaged},
    };
    for (const auto& c : cases) {
        sys::File in = file("refused", c.bytes);
        PictureReader reader(in);
        try {
            reader.frameCount();
            reader.next();
            ADD_FAILURE() << c.name << " was read";
        } catch (const PictureError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace pictures
