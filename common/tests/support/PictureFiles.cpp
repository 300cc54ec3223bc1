/*
 * Builds small GIF, PNG, ICO, TIFF and BMP files in memory, byte by byte, from pixel words or
 * colour indices. The helpers append to a byte vector passed by reference, so the order of the
 * calls is the layout of the file, and offsets are taken from the vector's size as it grows. Pixel
 * words hold alpha in the top byte, then red, green and blue. Nothing is really compressed: GIF
 * data uses literal codes, PNG data uses stored blocks, and TIFF and BMP pixels are written
 * plainly. One function gives the words a decoder should find in a GIF image.
 */
#include "PictureFiles.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace common::test {

namespace {

// Bits above the lowest 16 are dropped without an error; 0x1234 is written as 34 12.
void le16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void le32(Bytes& bytes, std::uint32_t value) {
    le16(bytes, value & 0xFFFF);
    le16(bytes, value >> 16);
}

void be32(Bytes& bytes, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The top byte is ignored, so a word with alpha can be passed: 0xFF102030 writes 10 20 30.
void rgb(Bytes& bytes, std::uint32_t colour) {
    bytes.push_back(static_cast<std::uint8_t>(colour >> 16));
    bytes.push_back(static_cast<std::uint8_t>(colour >> 8));
    bytes.push_back(static_cast<std::uint8_t>(colour));
}

// --- GIF ---

// The table's size field: 2^(field + 1) colours hold `count`.
int tableField(std::size_t count) {
    // Starting at 0 makes 2 colours the smallest table, even for a count of 0 or 1. For 5 colours
    // the loop tries 2, 4 and 8 and gives 2.
    int field = 0;
    while ((std::size_t{2} << field) < count) {
        ++field;
    }
    // The field has three bits in the file, so 7 is its largest value; 257 colours would need 8.
    if (field > 7) {
        throw std::invalid_argument("a GIF colour table holds at most 256 colours");
    }
    return field;
}

void colourTable(Bytes& bytes, const std::vector<std::uint32_t>& colours) {
    // A reader takes the table's length from the size field, so the table is filled with black up
    // to that power of two: 3 colours become 4 entries, 12 bytes.
    const std::size_t count = std::size_t{2} << tableField(colours.size());
    for (std::size_t i = 0; i < count; ++i) {
        rgb(bytes, i < colours.size() ? colours[i] : 0);
    }
}

// Codes packed from the least significant bit, as GIF's LZW data is.
class CodeWriter {
public:
    // New codes go above the bits still waiting. Code 256 at width 9 emits 0x00 and leaves one
    // bit; code 5 after it makes 11 in 10 bits, which emits 0x0B and leaves two. At most 7 bits
    // wait between calls, so a 9-bit code fits easily.
    void put(std::uint32_t code, int width) {
        m_bits |= code << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // The bits left over go into a last byte with zeros above them. The state is not reset, so
    // this is called once, after the last code.
    Bytes finish() {
        if (m_count > 0) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_bits));
        }
        return m_bytes;
    }

private:
    Bytes m_bytes;
    // Bits not yet written, the oldest lowest.
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

// The rows in the order an interlaced image stores them.
std::vector<int> storedRows(int height, bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            rows.push_back(y);
        }
        return rows;
    }
    // Start row and step of each pass. A height of 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5,
    // 7, 9.
    const std::array<std::pair<int, int>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (const auto& [start, step] : passes) {
        for (int y = start; y < height; y += step) {
            rows.push_back(y);
        }
    }
    return rows;
}

// The indices with a code size of 8: clear 256, end 257, codes 9 bits wide while no more
// than 254 codes follow a clear.
Bytes lzwData(const GifImageSpec& image) {
    constexpr std::uint32_t kClear = 256;
    constexpr std::uint32_t kEnd = 257;
    // A decoder adds a table entry for each code after the first that follows a clear, from 258
    // on. With 100 codes it stays far below 512, where the width would grow to 10 bits.
    constexpr int kCodesPerClear = 100;
    CodeWriter codes;
    // Starting at the limit makes a clear the first code of any image that has pixels.
    int sinceClear = kCodesPerClear;
    for (const int y : storedRows(image.height, image.interlaced)) {
        for (int x = 0; x < image.width; ++x) {
            if (sinceClear == kCodesPerClear) {
                codes.put(kClear, 9);
                sinceClear = 0;
            }
            // The indices are in display order, row 0 first, even for an interlaced image; only
            // the order of reading changes. Too few indices throw std::out_of_range.
            codes.put(image.indices.at(static_cast<std::size_t>(y * image.width + x)), 9);
            ++sinceClear;
        }
    }
    codes.put(kEnd, 9);
    return codes.finish();
}

// The length is one byte, so data is split at 255: 300 bytes become blocks of 255 and 45. The
// closing 0 is written for empty data too, since it tells the reader where the data stops.
void subBlocks(Bytes& bytes, const Bytes& data) {
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - at);
        bytes.push_back(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                     data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    bytes.push_back(0);
}

void gifImage(Bytes& bytes, const GifImageSpec& image) {
    // The graphic control extension must come before the image it applies to. Setting `control`
    // writes it even when disposal and transparency ask for nothing.
    if (image.control || image.disposal != 0 || image.transparent) {
        bytes.insert(bytes.end(), {0x21, 0xF9, 4});
        // Disposal takes bits 2 to 4 and transparency bit 0, so disposal 2 with a transparent
        // index gives 9. The test is on the optional being set, so index 0 can be transparent.
        bytes.push_back(
            static_cast<std::uint8_t>((image.disposal & 7) << 2 | (image.transparent ? 1 : 0)));
        le16(bytes, 10);  // the delay, in hundredths of a second
        bytes.push_back(image.transparent.value_or(0));
        bytes.push_back(0);
    }
    bytes.push_back(0x2C);
    le16(bytes, static_cast<std::uint32_t>(image.left));
    le16(bytes, static_cast<std::uint32_t>(image.top));
    le16(bytes, static_cast<std::uint32_t>(image.width));
    le16(bytes, static_cast<std::uint32_t>(image.height));
    // Bit 6 marks interlacing, bit 7 a local table, and the low three bits hold that table's size
    // field.
    std::uint8_t flags = image.interlaced ? 0x40 : 0;
    if (!image.localColours.empty()) {
        flags |= static_cast<std::uint8_t>(0x80 | tableField(image.localColours.size()));
    }
    bytes.push_back(flags);
    if (!image.localColours.empty()) {
        colourTable(bytes, image.localColours);
    }
    // The minimum code size. It must agree with lzwData: 8 makes 256 the clear code, 257 the end
    // code and 9 bits the first width.
    bytes.push_back(8);
    subBlocks(bytes, lzwData(image));
}

// --- PNG ---

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The bracket on the right is all ones when the lowest bit is set and 0 otherwise, so
            // the polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// The length counts the data alone, while the CRC covers the type and the data. `type` must have
// at least four characters.
void chunk(Bytes& png, const char* type, const Bytes& data) {
    be32(png, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    be32(png, crc32(typed.data(), typed.size()));
}

// A zlib stream of stored blocks.
Bytes zlibStored(const Bytes& data) {
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs once even for empty data, because the stream needs a final block.
    do {
        const std::size_t length = std::min<std::size_t>(65535, data.size() - at);
        // The flag marks the last block: 70,000 bytes give one of 65,535 with 0 and one of 4,465
        // with 1.
        out.push_back(at + length == data.size() ? 1 : 0);
        le16(out, static_cast<std::uint32_t>(length));
        // The length's complement, which a decoder checks against the length.
        le16(out, static_cast<std::uint32_t>(~length & 0xFFFF));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    // The Adler-32 of the uncompressed data, starting from a = 1 and b = 0. It is stored
    // big-endian, unlike the block lengths.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    be32(out, b << 16 | a);
    return out;
}

}  // namespace

Bytes gifBytes(const GifSpec& gif) {
    Bytes bytes{'G', 'I', 'F', '8', '9', 'a'};
    le16(bytes, static_cast<std::uint32_t>(gif.width));
    le16(bytes, static_cast<std::uint32_t>(gif.height));
    // Bit 7 announces the global table and the low bits hold its size field, so 4 colours give
    // 0xF1. Without colours the byte is 0 and the table is left out, as the reader then expects
    // the first image directly.
    bytes.push_back(gif.colours.empty()
                        ? 0
                        : static_cast<std::uint8_t>(0x80 | 0x70 | tableField(gif.colours.size())));
    bytes.push_back(gif.background);
    bytes.push_back(0);  // square pixels
    if (!gif.colours.empty()) {
        colourTable(bytes, gif.colours);
    }
    for (const GifImageSpec& image : gif.images) {
        gifImage(bytes, image);
    }
    bytes.push_back(0x3B);
    return bytes;
}

// The words of one image on its own, in display order, not drawn over earlier images or placed on
// the screen. A local table replaces the global one entirely.
std::vector<std::uint32_t> gifImageWords(const GifSpec& gif, std::size_t index) {
    const GifImageSpec& image = gif.images.at(index);
    const std::vector<std::uint32_t>& colours =
        image.localColours.empty() ? gif.colours : image.localColours;
    std::vector<std::uint32_t> words;
    for (const std::uint8_t value : image.indices) {
        // An index past the given colours reads as black, matching the entries that colourTable
        // fills in.
        const std::uint32_t colour = value < colours.size() ? colours[value] : 0;
        // A transparent pixel keeps its colour and has alpha 0: 0xFF0000 becomes 0x00FF0000, or
        // 0xFFFF0000 when opaque. An unset optional equals no index.
        words.push_back(image.transparent == value ? colour : 0xff000000u | colour);
    }
    return words;
}

// The same arguments give the same opaque pixels. Each channel wraps at 256; with seed 0 the first
// pixel is red 0, green 7, blue 91, or 0xFF00075B.
Pixels patternPixels(int width, int height, int seed) {
    Pixels pixels{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto red = static_cast<std::uint32_t>((x * 37 + y * 11 + seed * 53) & 0xFF);
            const auto green = static_cast<std::uint32_t>((x * 5 + y * 71 + seed * 29 + 7) & 0xFF);
            const auto blue = static_cast<std::uint32_t>((x * 97 + y * 13 + seed * 17 + 91) & 0xFF);
            pixels.words.push_back(0xff000000u | red << 16 | green << 8 | blue);
        }
    }
    return pixels;
}

Bytes pngBytes(const Pixels& pixels, bool alpha) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    be32(header, static_cast<std::uint32_t>(pixels.width));
    be32(header, static_cast<std::uint32_t>(pixels.height));
    // Eight bits a channel, with colour type 6 for RGBA or 2 for RGB. The type must match the
    // bytes written per pixel below; without `alpha` the top byte of each word is lost.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});
    chunk(png, "IHDR", header);
    Bytes rows;
    for (int y = 0; y < pixels.height; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t word = pixels.at(x, y);
            rgb(rows, word);
            if (alpha) {
                rows.push_back(static_cast<std::uint8_t>(word >> 24));
            }
        }
    }
    chunk(png, "IDAT", zlibStored(rows));
    chunk(png, "IEND", {});
    return png;
}

// Changes only the size the header claims; the pixel data stays as it was. `png` is a copy and
// must start with the signature and a complete IHDR chunk, 33 bytes in all.
Bytes pngNamingSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // The IHDR chunk: its length at 8, its type at 12, the width at 16 and the height at 20.
    Bytes size;
    be32(size, width);
    be32(size, height);
    std::copy(size.begin(), size.end(), png.begin() + 16);
    Bytes crc;
    // The CRC covers the type and the 13 bytes of data, so it is computed after the new size is in
    // place and goes to byte 29. A stale one would make readers reject the chunk before looking at
    // the size.
    be32(crc, crc32(png.data() + 12, 4 + 13));
    std::copy(crc.begin(), crc.end(), png.begin() + 12 + 4 + 13);
    return png;
}

// One directory entry followed by the PNG as it is. The sides are taken from the arguments, not
// read from the PNG.
Bytes icoBytes(const Bytes& png, int width, int height) {
    Bytes ico{0, 0, 1, 0, 1, 0};
    // Sides of 256 are written 0.
    ico.push_back(static_cast<std::uint8_t>(width));
    ico.push_back(static_cast<std::uint8_t>(height));
    ico.insert(ico.end(), {0, 0});
    le16(ico, 1);   // planes
    le16(ico, 32);  // bits a pixel
    le32(ico, static_cast<std::uint32_t>(png.size()));
    // The offset of the image. 18 bytes are written so far and this field adds 4, so the PNG
    // starts at 22.
    le32(ico, static_cast<std::uint32_t>(ico.size() + 4));
    ico.insert(ico.end(), png.begin(), png.end());
    return ico;
}

Bytes tiffBytes(const std::vector<Pixels>& pages) {
    constexpr std::uint16_t kShort = 3;
    constexpr std::uint16_t kLong = 4;
    Bytes tiff{'I', 'I', 42, 0};
    // Each page: its pixels, its three bits per sample, then its IFD, linked from the last.
    std::size_t link = tiff.size();
    // The offset of the first IFD, 0 until a page fills it in. `link` remembers where the offset
    // to be filled in lies.
    le32(tiff, 0);
    for (const Pixels& page : pages) {
        const auto pixelsAt = static_cast<std::uint32_t>(tiff.size());
        for (const std::uint32_t word : page.words) {
            rgb(tiff, word);
        }
        // Taken before the padding byte, so the strip's length counts pixels only.
        const auto pixelBytes = static_cast<std::uint32_t>(tiff.size()) - pixelsAt;
        // TIFF wants an IFD on an even offset. A page of one pixel as the first has 3 bytes at 8,
        // one of padding, its bit depths at 12 and its IFD at 18.
        if (tiff.size() % 2 != 0) {
            tiff.push_back(0);
        }
        const auto bitsAt = static_cast<std::uint32_t>(tiff.size());
        le16(tiff, 8);
        le16(tiff, 8);
        le16(tiff, 8);
        const auto ifdAt = static_cast<std::uint32_t>(tiff.size());
        // Writes this IFD's offset, little-endian, over the zero left by the header or the page
        // before.
        for (int i = 0; i < 4; ++i) {
            tiff[link + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ifdAt >> (8 * i));
        }
        // Tag, type, count and value, in rising order of tags as TIFF requires. The three bit
        // depths take 6 bytes, too many for the value field, so that entry holds their offset
        // instead.
        const std::array<std::array<std::uint32_t, 4>, 10> entries{{
            {256, kLong, 1, static_cast<std::uint32_t>(page.width)},
            {257, kLong, 1, static_cast<std::uint32_t>(page.height)},
            {258, kShort, 3, bitsAt},
            {259, kShort, 1, 1},  // no compression
            {262, kShort, 1, 2},  // RGB
            {273, kLong, 1, pixelsAt},
            {277, kShort, 1, 3},
            {278, kLong, 1, static_cast<std::uint32_t>(page.height)},
            {279, kLong, 1, pixelBytes},
            {284, kShort, 1, 1},  // samples side by side
        }};
        le16(tiff, static_cast<std::uint32_t>(entries.size()));
        for (const auto& [tag, type, count, value] : entries) {
            le16(tiff, tag);
            le16(tiff, type);
            le32(tiff, count);
            // A single short lies in the first two bytes of the four-byte value field.
            if (type == kShort && count == 1) {
                le16(tiff, value);
                le16(tiff, 0);
            } else {
                le32(tiff, value);
            }
        }
        // The next page fills in this offset; after the last page it stays 0, which ends the
        // chain.
        link = tiff.size();
        le32(tiff, 0);
    }
    return tiff;
}

namespace {

// The file and info headers of a BMP of `dataSize` bytes of pixels after `paletteSize`
// bytes of palette.
Bytes bmpHeaders(int width, int height, int bitsPerPixel, std::size_t paletteSize,
                 std::size_t dataSize, std::uint32_t colours) {
    constexpr std::uint32_t kHeadersSize = 14 + 40;
    Bytes bmp{'B', 'M'};
    le32(bmp, static_cast<std::uint32_t>(kHeadersSize + paletteSize + dataSize));
    le32(bmp, 0);
    // Where the pixels start: a palette of 4 colours takes 16 bytes, so 70.
    le32(bmp, static_cast<std::uint32_t>(kHeadersSize + paletteSize));
    le32(bmp, 40);
    le32(bmp, static_cast<std::uint32_t>(width));
    // A positive height means the bottom row is stored first, and both callers write their rows in
    // that order.
    le32(bmp, static_cast<std::uint32_t>(height));
    le16(bmp, 1);
    le16(bmp, static_cast<std::uint32_t>(bitsPerPixel));
    le32(bmp, 0);  // BI_RGB
    le32(bmp, static_cast<std::uint32_t>(dataSize));
    le32(bmp, 2835);
    le32(bmp, 2835);
    le32(bmp, colours);
    le32(bmp, 0);
    return bmp;
}

std::size_t paddedRow(int width, int bitsPerPixel) {
    // Rounds the row's bits up to whole groups of 32: 3 pixels of 24 bits are 72 bits, (72 + 31) /
    // 32 = 3 groups, 12 bytes.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
}

}  // namespace

// Meant for 24 or 32 bits: each pixel gets blue, green and red, and at 32 bits a fourth byte of 0,
// so alpha is not kept.
Bytes bmpBytes(const Pixels& pixels, int bitsPerPixel) {
    const std::size_t row = paddedRow(pixels.width, bitsPerPixel);
    Bytes bmp = bmpHeaders(pixels.width, pixels.height, bitsPerPixel, 0,
                           row * static_cast<std::size_t>(pixels.height), 0);
    for (int y = pixels.height - 1; y >= 0; --y) {
        const std::size_t start = bmp.size();
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t word = pixels.at(x, y);
            bmp.push_back(static_cast<std::uint8_t>(word));
            bmp.push_back(static_cast<std::uint8_t>(word >> 8));
            bmp.push_back(static_cast<std::uint8_t>(word >> 16));
            if (bitsPerPixel == 32) {
                bmp.push_back(0);
            }
        }
        // Fills the row with zeros to its padded length, counted from where the row began; the
        // headers' sizes rely on that length.
        bmp.resize(start + row, 0);
    }
    return bmp;
}

// `indices` holds one byte a pixel, row 0 first, without padding; too few throw std::out_of_range.
// They are not checked against the palette.
Bytes bmpPaletteBytes(int width, int height, const std::vector<std::uint32_t>& colours,
                      const std::vector<std::uint8_t>& indices) {
    const std::size_t row = paddedRow(width, 8);
    Bytes bmp =
        bmpHeaders(width, height, 8, 4 * colours.size(), row * static_cast<std::size_t>(height),
                   static_cast<std::uint32_t>(colours.size()));
    // Palette entries take four bytes, blue first and a 0 last, unlike the three-byte entries of a
    // GIF table.
    for (const std::uint32_t colour : colours) {
        bmp.push_back(static_cast<std::uint8_t>(colour));
        bmp.push_back(static_cast<std::uint8_t>(colour >> 8));
        bmp.push_back(static_cast<std::uint8_t>(colour >> 16));
        bmp.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = bmp.size();
        for (int x = 0; x < width; ++x) {
            bmp.push_back(indices.at(static_cast<std::size_t>(y * width + x)));
        }
        bmp.resize(start + row, 0);
    }
    return bmp;
}

}  // namespace common::test
