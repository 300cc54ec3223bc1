// BMP files for tests, written from known pixels: every bit depth and compression the loader
// must accept, both row orders and both header kinds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace reelforge::test {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture of width × height colours, row 0 at the top.
struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A picture whose neighbouring pixels all differ; `seed` makes different pictures.
TestPicture patternPicture(int width, int height, int seed = 0);
TestPicture filledPicture(int width, int height, Rgb colour);

enum class Compression : std::uint32_t { None = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

struct BmpFormat {
    int bitsPerPixel = 24;
    Compression compression = Compression::None;
    bool topDown = false;
    // The 12-byte OS/2 header, with 3-byte palette entries.
    bool coreHeader = false;
    std::vector<Rgb> palette;
    // Red, green and blue masks, for Compression::BitFields.
    std::array<std::uint32_t, 3> masks{};
    // Unused bytes between the headers and the pixels.
    std::size_t gap = 0;
};

// A file of `format` holding `values`, one per pixel with row 0 at the top: palette indices
// up to 8 bits per pixel, otherwise the pixel's value written as bitsPerPixel / 8
// little-endian bytes. RLE formats are encoded in runs of equal values.
std::vector<std::uint8_t> encodeBmp(int width, int height, const BmpFormat& format,
                                    const std::vector<std::uint32_t>& values);
// The same with the pixel data given byte for byte (hand-made RLE streams, short files).
std::vector<std::uint8_t> encodeBmpData(int width, int height, const BmpFormat& format,
                                        const std::vector<std::uint8_t>& data);

// 24 bits per pixel, uncompressed.
std::vector<std::uint8_t> bmp24(const TestPicture& picture, bool topDown = false);

// The 24-bit value of a colour, as 24- and 32-bit BI_RGB files hold it.
std::uint32_t rgbValue(Rgb colour);

}  // namespace reelforge::test
