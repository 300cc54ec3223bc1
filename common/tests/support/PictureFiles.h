// Picture files for tests, written byte for byte from known pixels, so that the pixels any
// decoder gives can be checked exactly: GIF (its images as stored, each with its own
// rectangle, disposal and transparency), PNG, TIFF and BMP.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace common::test {

using Bytes = std::vector<std::uint8_t>;

// One image of a GIF: palette indices, row 0 at the top, width × height of them.
struct GifImageSpec {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The Graphic Control Extension's disposal method (0 to 7).
    int disposal = 0;
    std::optional<std::uint8_t> transparent;
    // A Graphic Control Extension is written only when asked, or for disposal or
    // transparency.
    bool control = true;
    // Colours 0xRRGGBB of a local table; none: the global table is used.
    std::vector<std::uint32_t> localColours;
    bool interlaced = false;
    std::vector<std::uint8_t> indices;
};

struct GifSpec {
    int width = 0;
    int height = 0;
    // Colours 0xRRGGBB; empty: no global table. Tables are padded to a power of two.
    std::vector<std::uint32_t> colours;
    std::uint8_t background = 0;
    std::vector<GifImageSpec> images;
};

// The GIF, its LZW data made of one code a pixel (a clear code often enough that codes stay
// 9 bits wide).
Bytes gifBytes(const GifSpec& gif);
// Image `index` as stored, as words 0xAARRGGBB: its colours from its table, alpha 0 for its
// transparent index. Indices past the table are black.
std::vector<std::uint32_t> gifImageWords(const GifSpec& gif, std::size_t index);

// Words 0xAARRGGBB, row 0 at the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> words;

    std::uint32_t at(int x, int y) const { return words[static_cast<std::size_t>(y * width + x)]; }
};

// Neighbouring pixels differ; `seed` makes other pictures. Alpha 0xff.
Pixels patternPixels(int width, int height, int seed = 0);

// An 8-bit RGB (or, with `alpha`, RGBA) PNG, its data in stored deflate blocks.
Bytes pngBytes(const Pixels& pixels, bool alpha);
// `png` with the size in its header (IHDR) changed to width × height, its CRC made again:
// a file whose pixels do not fill the size it names.
Bytes pngNamingSize(Bytes png, std::uint32_t width, std::uint32_t height);
// An icon of one image, stored as `png` (width × height).
Bytes icoBytes(const Bytes& png, int width, int height);
// A little-endian TIFF of one uncompressed 8-bit RGB page for each picture.
Bytes tiffBytes(const std::vector<Pixels>& pages);
// A bottom-up BMP of 24 or 32 bits a pixel (BI_RGB: the fourth byte written 0, as most
// writers leave it).
Bytes bmpBytes(const Pixels& pixels, int bitsPerPixel);
// An 8-bit BMP whose palette holds `colours` (0xRRGGBB), one index a pixel.
Bytes bmpPaletteBytes(int width, int height, const std::vector<std::uint32_t>& colours,
                      const std::vector<std::uint8_t>& indices);

}  // namespace common::test
