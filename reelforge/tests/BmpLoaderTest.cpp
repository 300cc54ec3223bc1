/*
 * Drives one loader with small BMP files built in memory, written to a temporary folder and read
 * back through load(). The variant table pairs each encoded file with the picture it must give,
 * and hasPixels compares the two on as many bits per channel as the format keeps. Other tests cut,
 * enlarge or mislabel files and check the reason carried by BitmapLoadError, which refusalOf turns
 * into a value. Within a test the files go through the same loader, so buffers and a required size
 * carry over from one load to the next, while each test starts with a new loader.
 */
#include "BmpLoader.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "TestFiles.h"
#include "pictures/Picture.h"
#include "pictures/PngEncoder.h"

namespace reelforge {
namespace {

using test::BmpFormat;
using test::Compression;
using test::Rgb;
using test::TestPicture;
using Bytes = std::vector<std::uint8_t>;

// The smallest whole GIF: one pixel of a two-colour palette.
const Bytes kSmallestGif = {'G', 'I', 'F', '8', '9', 'a', 1,   0,    1,    0, 0x80, 0,
                            0,   0,   0,   0,   255, 255, 255, ',',  0,    0, 0,    0,
                            1,   0,   1,   0,   0,   2,   2,   0x44, 0x01, 0, ';'};

// How many top bits of red, green and blue a file keeps; only those can be compared.
using Bits = std::array<int, 3>;
// Formats that store 8 bits a channel must come back exact.
constexpr Bits kAllBits{8, 8, 8};

// Splits a frame word into channels with the accessors from Picture.h, so the comparisons here do
// not depend on the word's layout.
Rgb rgbOf(std::uint32_t pixel) {
    return Rgb{pictures::redOf(pixel), pictures::greenOf(pixel), pictures::blueOf(pixel)};
}

// Dropping the low bits lets a 5-bit channel match however it was widened: with bits = 5, 0xF8 and
// 0xFF both shift down to 31 and count as equal. bits must lie in 0 to 8, or the shift count goes
// out of range.
bool sameTopBits(std::uint8_t a, std::uint8_t b, int bits) {
    return (a >> (8 - bits)) == (b >> (8 - bits));
}

// Returns an AssertionResult rather than asserting itself, so a caller can wrap it in EXPECT_TRUE
// or ASSERT_TRUE and the failure appears at the caller's line, under its SCOPED_TRACE.
testing::AssertionResult hasPixels(const pictures::PictureView& picture,
                                   const TestPicture& expected, Bits bits = kAllBits) {
    // The sizes are settled before any pixel is read: the loops run over the expected size and
    // would leave a smaller loaded picture. It also stops a view without pixels whose size differs
    // from the expected one.
    if (picture.width != expected.width || picture.height != expected.height) {
        return testing::AssertionFailure()
               << "size " << picture.width << "x" << picture.height << ", expected "
               << expected.width << "x" << expected.height;
    }
    int wrong = 0;
    testing::Message first;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Rgb got = rgbOf(picture.row(y)[x]);
            const Rgb want = expected.at(x, y);
            if (!sameTopBits(got.red, want.red, bits[0]) ||
                !sameTopBits(got.green, want.green, bits[1]) ||
                !sameTopBits(got.blue, want.blue, bits[2])) {
                // Only the first mismatch is described and the others are counted, so a picture
                // that is wrong throughout gives one readable message instead of thousands.
                if (wrong++ == 0) {
                    first << "first at (" << x << "," << y << "): " << int{got.red} << ","
                          << int{got.green} << "," << int{got.blue} << " instead of "
                          << int{want.red} << "," << int{want.green} << "," << int{want.blue};
                }
            }
        }
    }
    if (wrong > 0) {
        return testing::AssertionFailure() << wrong << " pixels differ; " << first;
    }
    return testing::AssertionSuccess();
}

// The casts wrap modulo 256: entry 0 is (11, 255, 7), and entry 5 is (196, 246, 206), its green
// coming from 255 - 265 = -10. The multipliers are odd, so up to 256 entries no two share a value
// in any channel, and a wrong index shows as a wrong colour.
std::vector<Rgb> testPalette(int size) {
    std::vector<Rgb> palette;
    for (int i = 0; i < size; ++i) {
        palette.push_back(Rgb{static_cast<std::uint8_t>(i * 37 + 11),
                              static_cast<std::uint8_t>(255 - i * 53),
                              static_cast<std::uint8_t>(i * 91 + 7)});
    }
    return palette;
}

// A palette picture: `index(x, y)` picks each pixel's entry.
struct IndexedPicture {
    std::vector<std::uint32_t> indices;
    TestPicture expected;
};

// Builds the indices for the encoder and the colours expected from the loader in one pass, top row
// first, so the two cannot drift apart. The palette must not be empty, since its size is the
// divisor.
IndexedPicture indexedPicture(int width, int height, const std::vector<Rgb>& palette,
                              const std::function<int(int, int)>& index) {
    IndexedPicture result{{}, TestPicture{width, height, {}}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The modulo lets one index function serve every palette size: the value 66 picks
            // entry 66 of 256, entry 2 of 16 and entry 0 of 2. The function should not return
            // negatives, which would become huge values before the modulo.
            const auto i = static_cast<std::size_t>(index(x, y)) % palette.size();
            result.indices.push_back(static_cast<std::uint32_t>(i));
            result.expected.pixels.push_back(palette[i]);
        }
    }
    return result;
}

// Turns each colour into the raw pixel value the file is to store, keeping the order of
// picture.pixels. The value function must agree with the masks or default layout of the format the
// values are encoded with.
std::vector<std::uint32_t> valuesOf(const TestPicture& picture,
                                    const std::function<std::uint32_t(Rgb)>& value) {
    std::vector<std::uint32_t> values;
    for (const Rgb& colour : picture.pixels) {
        values.push_back(value(colour));
    }
    return values;
}

// One row of the variant table. The default for bits demands exact colours; only formats that
// store fewer bits pass something else.
struct VariantCase {
    std::string name;
    Bytes file;
    TestPicture expected;
    Bits bits = kAllBits;
};

// The expected picture keeps its full 8-bit colours even when value drops low bits; bits then
// tells hasPixels how much of them to compare.
VariantCase truecolourCase(const std::string& name, BmpFormat format,
                           const std::function<std::uint32_t(Rgb)>& value, Bits bits = kAllBits) {
    // A width of 13 makes rows end off a 4-byte boundary in all but the 32-bit files: 39 bytes at
    // 24 bits, 26 at 16 and 13 at 8. A loader that forgets the padding slants the picture. Unequal
    // sides also expose swapped width and height.
    const TestPicture picture = test::patternPicture(13, 7, 1);
    return {name, test::encodeBmp(13, 7, format, valuesOf(picture, value)), picture, bits};
}

// Takes the format by value because it fills in the palette on its own copy.
VariantCase paletteCase(const std::string& name, BmpFormat format,
                        const std::function<int(int, int)>& index) {
    // The palette is as full as the depth allows: 2 entries for 1 bit, 16 for 4 bits and 256 for 8
    // bits.
    format.palette = testPalette(1 << format.bitsPerPixel);
    const IndexedPicture picture = indexedPicture(13, 7, format.palette, index);
    return {name, test::encodeBmp(13, 7, format, picture.indices), picture.expected};
}

// Leaves masks, palette and header kind at their defaults; callers set those afterwards where the
// variant needs them.
BmpFormat formatOf(int bitsPerPixel, Compression compression = Compression::None,
                   bool topDown = false) {
    BmpFormat format;
    format.bitsPerPixel = bitsPerPixel;
    format.compression = compression;
    format.topDown = topDown;
    return format;
}

// The table covers depth, row order, header kind and compression. A new variant needs a value
// function that matches its masks, and a Bits argument if it stores fewer than 8 bits a channel.
std::vector<VariantCase> variantCases() {
    const auto rgb = test::rgbValue;
    // Puts red in the low byte to match the masks of blueHigh below. A loader that ignored the
    // masks would swap red and blue.
    const auto bgr = [](Rgb c) {
        return std::uint32_t{c.blue} << 16 | std::uint32_t{c.green} << 8 | std::uint32_t{c.red};
    };
    // Green keeps 6 bits and the others 5, so white becomes 31 << 11 | 63 << 5 | 31 = 0xFFFF.
    const auto rgb565 = [](Rgb c) {
        return std::uint32_t(c.red >> 3) << 11 | std::uint32_t(c.green >> 2) << 5 |
               std::uint32_t(c.blue >> 3);
    };
    // The layout of a 16-bit file without masks: the top bit stays unused and white becomes
    // 0x7FFF.
    const auto rgb555 = [](Rgb c) {
        return std::uint32_t(c.red >> 3) << 10 | std::uint32_t(c.green >> 3) << 5 |
               std::uint32_t(c.blue >> 3);
    };
    BmpFormat blueHigh = formatOf(32, Compression::BitFields);
    // The masks go in the order red, green, blue.
    blueHigh.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    BmpFormat fields565 = formatOf(16, Compression::BitFields);
    fields565.masks = {0xF800, 0x07E0, 0x001F};
    BmpFormat core8 = formatOf(8);
    core8.coreHeader = true;
    BmpFormat core24 = formatOf(24);
    core24.coreHeader = true;

    // Neighbouring pixels and rows get different indices, so a shifted column or row is noticed.
    // The RLE cases below divide x instead, which gives runs of equal pixels to compress; for RLE8
    // the largest index is 12 / 3 + 6 * 40 = 244, still inside the 256 entries.
    const auto diagonal = [](int x, int y) { return x * 3 + y * 5; };
    return {
        truecolourCase("24 bits, bottom-up", formatOf(24), rgb),
        truecolourCase("24 bits, top-down", formatOf(24, Compression::None, true), rgb),
        truecolourCase("24 bits, OS/2 header", core24, rgb),
        truecolourCase("32 bits", formatOf(32), rgb),
        truecolourCase("32 bits, top-down", formatOf(32, Compression::None, true), rgb),
        truecolourCase("32 bits, bit fields with blue high", blueHigh, bgr),
        truecolourCase("16 bits, bit fields 5-6-5", fields565, rgb565, {5, 6, 5}),
        truecolourCase("16 bits, 5-5-5", formatOf(16), rgb555, {5, 5, 5}),
        paletteCase("8 bits", formatOf(8), diagonal),
        paletteCase("8 bits, top-down", formatOf(8, Compression::None, true), diagonal),
        paletteCase("8 bits, OS/2 header", core8, diagonal),
        paletteCase("4 bits", formatOf(4), diagonal),
        paletteCase("1 bit", formatOf(1), diagonal),
        paletteCase("RLE8", formatOf(8, Compression::Rle8),
                    [](int x, int y) { return x / 3 + y * 40; }),
        paletteCase("RLE4", formatOf(4, Compression::Rle4),
                    [](int x, int y) { return x / 2 + y * 3; }),
    };
}

// Gives each test its own folder and loader, so a size required in one test does not reach
// another.
class BmpLoaderTest : public testing::Test {
protected:
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = m_dir.file(name);
        test::writeBytes(path, bytes);
        return path;
    }

    // The reason the loader gives for refusing `path`; nothing when it loads.
    std::optional<std::string> refusalOf(const std::string& path) {
        // Only BitmapLoadError counts as a refusal; another exception escapes and fails the test.
        // The path is checked on the way, so every refusal tested through here also proves that
        // the error names the file it was asked for.
        try {
            m_loader.load(path);
            return std::nullopt;
        } catch (const BitmapLoadError& error) {
            EXPECT_EQ(error.path(), path);
            return error.reason();
        }
    }

    test::TempDir m_dir;
    BmpLoader m_loader;
};

// RLE files are left to the decoder. The one under which the Windows build is tested (wine's)
// leaves the pixels an RLE file skips as whatever its own memory held, and refuses a file
// without the end-of-bitmap code; so these cases are the Linux build's alone.
class BmpLoaderRleTest : public BmpLoaderTest {
protected:
    void SetUp() override {
#ifdef _WIN32
        // A skip in SetUp keeps the test body from running.
        GTEST_SKIP() << "the system's decoder leaves what an RLE file skips undefined";
#endif
    }
};

TEST_F(BmpLoaderTest, DecodesEveryVariant) {
    // One loader for all: each picture is right whatever size and kind came before it.
    for (const VariantCase& c : variantCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = write("variant.bmp", c.file);
        // The view is checked at once, before the next load reuses the loader.
        EXPECT_TRUE(hasPixels(m_loader.load(path), c.expected, c.bits));
    }
}

TEST_F(BmpLoaderTest, SixteenBitFieldsKeepTheirPixelWord) {
    // A 5-6-5 file holds exactly the words of a frame: widening to 8 bits must not change them.
    BmpFormat format = formatOf(16, Compression::BitFields);
    format.masks = {0xF800, 0x07E0, 0x001F};
    std::vector<std::uint32_t> words;
    // There are 76800 words, and 320 of them fill 640 bytes, so rows need no padding. The product
    // wraps at 32 bits and its top half is the word: i = 1 gives 0x9E37 and i = 2 gives 0x3C6E,
    // which scatters the values over the 16-bit range.
    for (std::uint32_t i = 0; i < 320 * 240; ++i) {
        words.push_back((i * 2654435761u) >> 16);
    }
    const pictures::PictureView picture =
        m_loader.load(write("565.bmp", test::encodeBmp(320, 240, format, words)));
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 240);
    int wrong = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const std::uint32_t pixel = picture.row(y)[x];
            // Packs the widened channels back into 5-6-5. The word 0x9E37 holds red 19, green 49
            // and blue 23, and these must return from the top bits of each 8-bit channel; rounding
            // that carried into those bits would change the word.
            const auto word = std::uint32_t(pictures::redOf(pixel) >> 3) << 11 |
                              std::uint32_t(pictures::greenOf(pixel) >> 2) << 5 |
                              std::uint32_t(pictures::blueOf(pixel) >> 3);
            wrong += word != words[static_cast<std::size_t>(y * 320 + x)] ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(BmpLoaderTest, TopDownAndBottomUpGiveTheSamePicture) {
    // Only the order of rows in the file differs. A loader that ignored it would return one of the
    // two upside down.
    const TestPicture picture = test::patternPicture(320, 240, 2);
    EXPECT_TRUE(hasPixels(m_loader.load(write("up.bmp", test::bmp24(picture, false))), picture));
    EXPECT_TRUE(hasPixels(m_loader.load(write("down.bmp", test::bmp24(picture, true))), picture));
}

TEST_F(BmpLoaderRleTest, PixelsAnRleFileSkipsTakeTheFirstPaletteColour) {
    BmpFormat format = formatOf(8, Compression::Rle8);
    format.palette = testPalette(256);
    // 8 × 3 pixels, bottom row first.
    const Bytes stream{
        3, 1,              // bottom row: three of colour 1
        0, 3, 2, 3, 4, 0,  // then colours 2, 3, 4 as they are (padded to even)
        0, 0,              // end of row: the last two pixels are skipped
        0, 2, 2, 1,        // move 2 right and 1 up: the middle row is skipped
        2, 5,              // top row, from column 2: two of colour 5
        0, 1,              // end of the bitmap: the rest is skipped
    };
    const auto p = format.palette;
    // Entry 0 is (11, 255, 7), not black, so a decoder that merely zeroes its output fails here.
    const Rgb o = p[0];
    // Listed top row first, the reverse of the stream. The end of row puts the cursor at column 0
    // of the middle row; the move takes it to column 2 of the top row, where the run fills columns
    // 2 and 3.
    TestPicture expected{8, 3, {o,    o,    p[5], p[5], o,    o,    o, o,  //
                                o,    o,    o,    o,    o,    o,    o, o,  //
                                p[1], p[1], p[1], p[2], p[3], p[4], o, o}};
    // Pictures of the same size first, so that their pixels are in the buffers the loader
    // keeps: none of them may show through where the RLE file skips.
    BmpFormat eightBits = formatOf(8);
    eightBits.palette = format.palette;
    const TestPicture white = test::filledPicture(8, 3, Rgb{255, 255, 255});
    // Index 5 everywhere leaves 8-bit data in the buffers, as the white file leaves 24-bit data.
    // The check for pixels proves that the file was really decoded and not just measured.
    const std::vector<std::uint32_t> fives(8 * 3, 5);
    ASSERT_TRUE(hasPixels(m_loader.load(write("white.bmp", test::bmp24(white))), white));
    ASSERT_NE(m_loader.load(write("fives.bmp", test::encodeBmp(8, 3, eightBits, fives))).pixels,
              nullptr);
    const std::string path = write("skips.bmp", test::encodeBmpData(8, 3, format, stream));
    EXPECT_TRUE(hasPixels(m_loader.load(path), expected));
}

TEST_F(BmpLoaderTest, AnUncompressedFileCutShortIsNotLoadable) {
    BmpFormat core24 = formatOf(24);
    core24.coreHeader = true;
    BmpFormat eightBits = formatOf(8);
    eightBits.palette = testPalette(256);
    const TestPicture picture = test::patternPicture(13, 7, 6);
    const std::vector<std::uint32_t> values = valuesOf(picture, test::rgbValue);
    // These indices do not depict picture, which does no harm because the 8-bit case is only ever
    // refused.
    const std::vector<std::uint32_t> indices(13 * 7, 3);
    struct Case {
        std::string name;
        Bytes whole;
        // Bytes cut off the end; rows of 13 pixels at 24 bits take 39 bytes and 1 of padding.
        std::size_t cut;
        bool loadable;
    };
    // At 24 bits the seven rows take 280 bytes, so a cut of 200 leaves two rows. A cut of 2 takes
    // the final padding byte and one byte of colour, while a cut of 1 takes padding alone and must
    // still load: the limit is the last pixel's byte, not the padded row.
    const Case cases[] = {
        {"24 bits, five rows missing", test::encodeBmp(13, 7, formatOf(24), values), 200, false},
        {"24 bits, one pixel byte missing", test::encodeBmp(13, 7, formatOf(24), values), 2, false},
        {"top-down, half missing",
         test::encodeBmp(13, 7, formatOf(24, Compression::None, true), values), 140, false},
        {"OS/2 header, one row missing", test::encodeBmp(13, 7, core24, values), 40, false},
        {"8 bits, one row missing", test::encodeBmp(13, 7, eightBits, indices), 16, false},
        {"24 bits, the last row's padding missing", test::encodeBmp(13, 7, formatOf(24), values), 1,
         true},
        {"24 bits, whole", test::encodeBmp(13, 7, formatOf(24), values), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.whole;
        file.resize(file.size() - c.cut);
        const std::string path = write("cut.bmp", file);
        if (c.loadable) {
            EXPECT_TRUE(hasPixels(m_loader.load(path), picture));
        } else {
            EXPECT_EQ(refusalOf(path), "the pixel data end before the header says they do");
        }
    }
}

TEST_F(BmpLoaderRleTest, AnRleFileWithoutItsEndIsLeftToTheDecoder) {
    BmpFormat format = formatOf(8, Compression::Rle8);
    format.palette = testPalette(256);
    // The same indices as the RLE8 variant. Every pixel comes before the missing code, so the
    // picture is expected whole.
    const IndexedPicture picture =
        indexedPicture(13, 7, format.palette, [](int x, int y) { return x / 3 + y * 40; });
    Bytes file = test::encodeBmp(13, 7, format, picture.indices);
    file.resize(file.size() - 2);  // the end-of-bitmap code, which many writers omit
    EXPECT_TRUE(hasPixels(m_loader.load(write("rle.bmp", file)), picture.expected));
}

TEST_F(BmpLoaderTest, AnotherSizeIsToldFromTheHeaderWithoutDecoding) {
    // From here on a picture of another size comes back as its size with null pixels, not as an
    // error. A caller must therefore look at the size or the pointer before reading rows.
    m_loader.requireSize(320, 240);
    BmpFormat rle = formatOf(8, Compression::Rle8);
    rle.palette = testPalette(2);
    struct Case {
        std::string name;
        Bytes file;
        int width;
        int height;
    };
    // The first size is also beyond the limit that other tests see refused, and the second has no
    // pixel data. Neither may throw, so the size comparison has to come before both of those
    // checks.
    const Case cases[] = {
        // A few bytes that promise 8192 × 4096: decoding would take 128 MiB.
        {"RLE8 8192 x 4096", test::encodeBmpData(8192, 4096, rle, {0, 1}), 8192, 4096},
        {"top-down 640 x 480, no pixels",
         test::encodeBmpData(640, 480, formatOf(24, Compression::None, true), {}), 640, 480},
        {"24 bits 320 x 200", test::bmp24(test::patternPicture(320, 200)), 320, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pictures::PictureView loaded = m_loader.load(write("other.bmp", c.file));
        EXPECT_EQ(loaded.width, c.width);
        EXPECT_EQ(loaded.height, c.height);
        EXPECT_EQ(loaded.pixels, nullptr);
    }
    // A picture of the required size must still decode after the ones that were only measured.
    const TestPicture frame = test::patternPicture(320, 240, 8);
    EXPECT_TRUE(hasPixels(m_loader.load(write("frame.bmp", test::bmp24(frame))), frame));
}

TEST_F(BmpLoaderTest, ZeroByteFileIsAnEmptyPicture) {
    // A file of no bytes is a result of size 0 x 0, not an error, unlike the two bytes "BM", which
    // are refused below.
    const pictures::PictureView picture = m_loader.load(write("empty.bmp", {}));
    EXPECT_EQ(picture.width, 0);
    EXPECT_EQ(picture.height, 0);
}

TEST_F(BmpLoaderTest, RefusesWhatIsNoBitmap) {
    // Its first 30 bytes serve as the file cut inside the headers: the 14-byte file header and 16
    // bytes of the 40-byte info header.
    const Bytes bitmap = test::bmp24(test::patternPicture(320, 240));
    std::filesystem::create_directory(m_dir.path() / "folder.bmp");
    const std::string text = "Not a bitmap at all\n";
    struct Case {
        std::string name;
        std::string path;
    };
    std::vector<Case> cases = {
        {"missing file", m_dir.file("missing.bmp")},
        {"text file", write("text.bmp", Bytes(text.begin(), text.end()))},
        {"folder", m_dir.file("folder.bmp")},
        {"BM and nothing else", write("bm.bmp", Bytes{'B', 'M'})},
        {"cut inside the headers", write("cut.bmp", Bytes(bitmap.begin(), bitmap.begin() + 30))},
        // A header that promises more than the decoder or the loader lets a picture have.
        {"20000 x 20000", write("huge.bmp", test::encodeBmpData(20000, 20000, BmpFormat{}, {}))},
    };
    // Pictures in other formats, named .bmp: only the BMP decoder may look at them.
    const pictures::Picture picture(320, 240);
    cases.push_back({"PNG named .bmp", write("png.bmp", pictures::encodePng(picture.view()))});
    cases.push_back({"GIF named .bmp", write("gif.bmp", kSmallestGif)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Just the type of the error is fixed here, since the causes differ from case to case.
        EXPECT_THROW(m_loader.load(c.path), BitmapLoadError);
    }
}

// No size is required in this test. With one set, these files would be reported by their size
// alone and never reach the limit.
TEST_F(BmpLoaderTest, RefusesPicturesBeyondTheLimitBeforeTheirPixels) {
    BmpFormat rleFormat = formatOf(8, Compression::Rle8);
    rleFormat.palette = testPalette(2);
    struct Case {
        std::string name;
        Bytes file;
    };
    // Headers alone, or a few bytes of RLE: the pixels are not in the files at all, so a
    // loader that went on to decode them would call the file cut, not too large.
    const Case cases[] = {
        {"24 bits 8192 x 4096", test::encodeBmpData(8192, 4096, BmpFormat{}, {})},
        {"24 bits 4097 x 4096", test::encodeBmpData(4097, 4096, BmpFormat{}, {})},
        {"RLE8 4097 x 4096", test::encodeBmpData(4097, 4096, rleFormat, {0, 1})},
        {"top-down 16384 x 1025",
         test::encodeBmpData(16384, 1025, formatOf(24, Compression::None, true), {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf(write("huge.bmp", c.file)), "picture beyond the size limit");
    }
    // 4096 × 4096 is the largest picture allowed: it is decoded, whatever it holds.
    EXPECT_EQ(refusalOf(write("largest.bmp", test::encodeBmpData(4096, 4096, rleFormat, {0, 1}))),
              std::nullopt);
}

// Checks the reason word for word, so the system's message must come through without a prefix or
// the path added.
TEST_F(BmpLoaderTest, ReportsTheSystemsReason) {
    try {
        m_loader.load(m_dir.file("missing.bmp"));
        FAIL() << "no error";
    } catch (const BitmapLoadError& error) {
        EXPECT_EQ(error.path(), m_dir.file("missing.bmp"));
        EXPECT_EQ(error.reason(), "No such file or directory");
    }
}

TEST_F(BmpLoaderTest, ReadsALargeFileOnlyAsFarAsItsPixels) {
    // Files far larger than anything read, made sparse: the bytes past their end are never
    // written here, and must never be read there.
    constexpr std::uintmax_t kLarge =
        BmpLoader::kPictureByteLimit + BmpLoader::kWholeFileLimit + (std::uintmax_t{1} << 20);
    const TestPicture picture = test::patternPicture(320, 240, 9);
    const std::string trailing = write("trailing.bmp", test::bmp24(picture));
    // Growing the file leaves the header and pixels at the front untouched; only what follows the
    // picture changes.
    std::filesystem::resize_file(test::pathOf(trailing), kLarge);
    EXPECT_TRUE(hasPixels(m_loader.load(trailing), picture));

    // Pixels that start past all that is read: the header's pixel offset moved there.
    Bytes far = test::bmp24(test::patternPicture(2, 2));
    // A 2 x 2 picture at 24 bits takes two rows of 8 bytes, so these 16 bytes end exactly at the
    // end of the enlarged file. The data are thus not cut short, and the distance is the only
    // ground for refusal.
    const auto offset = static_cast<std::uint32_t>(kLarge - 16);
    // The header keeps the pixel offset in bytes 10 to 13, lowest byte first: 0x01020304 would be
    // stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) {
        far[static_cast<std::size_t>(10 + i)] = static_cast<std::uint8_t>(offset >> (8 * i));
    }
    const std::string farPath = write("far.bmp", far);
    std::filesystem::resize_file(test::pathOf(farPath), kLarge);
    EXPECT_EQ(refusalOf(farPath), "the pixel data lie too far into the file");
}

TEST_F(BmpLoaderTest, ReadsAFileWhosePixelsStartFarIn) {
    const TestPicture picture = test::patternPicture(320, 240, 4);
    BmpFormat format;
    // The counterpart of the refusal above: a gap as long as the whole-file limit still has to
    // load.
    format.gap = BmpLoader::kWholeFileLimit;
    const Bytes file = test::encodeBmp(320, 240, format, valuesOf(picture, test::rgbValue));
    // Confirms that the file really exceeds the limit; otherwise the test would pass without
    // trying the case.
    ASSERT_GT(file.size(), BmpLoader::kWholeFileLimit);
    EXPECT_TRUE(hasPixels(m_loader.load(write("far.bmp", file)), picture));
}

}  // namespace
}  // namespace reelforge
