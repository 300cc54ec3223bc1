/*
 * Builds BMP files in memory from pixel values, so that a test knows what a loader must read back.
 * bmp24 turns colours into values for encodeBmp, which packs them as plain rows or RLE runs and
 * hands the bytes to encodeBmpData, where the headers, masks, palette and gap are put in front.
 * One BmpFormat travels the whole path: its row order decides both how the rows are stored and the
 * sign of the height in the header. Values are not checked against the depth, so the caller must
 * keep them in range.
 */
#include "BmpFixture.h"

#include <stdexcept>

namespace reelforge::test {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCoreHeaderSize = 12;

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Low half first, and low byte first within each half: 0x01020304 is written as 04 03 02 01.
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::size_t rowSize(int width, int bitsPerPixel) {
    // Rounds the row's bits up to whole 32-bit words. Three pixels of 24 bits are 72 bits: (72 +
    // 31) / 32 = 3 words, so 12 bytes, of which 3 are padding.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
}

// Rows as the file stores them: bottom row first unless top-down.
std::vector<int> storedRowOrder(int height, bool topDown) {
    std::vector<int> rows;
    for (int i = 0; i < height; ++i) {
        rows.push_back(topDown ? i : height - 1 - i);
    }
    return rows;
}

std::vector<std::uint8_t> packRows(int width, int height, const BmpFormat& format,
                                   const std::vector<std::uint32_t>& values) {
    const std::size_t stride = rowSize(width, format.bitsPerPixel);
    std::vector<std::uint8_t> data;
    for (const int y : storedRowOrder(height, format.topDown)) {
        // Starting from zeros gives zero padding, and lets the packing below 8 bits build each
        // byte with OR.
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = values[static_cast<std::size_t>(y * width + x)];
            const int bpp = format.bitsPerPixel;
            if (bpp >= 8) {
                const auto bytes = static_cast<std::size_t>(bpp / 8);
                // Low byte first, so a 24-bit value 0xRRGGBB lands as blue, green, red.
                for (std::size_t b = 0; b < bytes; ++b) {
                    row[static_cast<std::size_t>(x) * bytes + b] =
                        static_cast<std::uint8_t>(value >> (8 * b));
                }
            } else {
                const int bit = x * bpp;
                // The leftmost pixel takes the highest bits. At 4 bits per pixel, x = 0 gives
                // shift 4 and x = 1 shift 0; at 1 bit, x = 9 is bit 1 of byte 1, shift 6. A value
                // wider than bpp would spill into the pixels to its left.
                const int shift = 8 - bpp - bit % 8;
                row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(value << shift);
            }
        }
        data.insert(data.end(), row.begin(), row.end());
    }
    return data;
}

// Encoded-mode runs of equal values, each row ended, the last with the end of the bitmap.
std::vector<std::uint8_t> encodeRle(int width, int height, const BmpFormat& format,
                                    const std::vector<std::uint32_t>& values) {
    const bool nibbles = format.compression == Compression::Rle4;
    std::vector<std::uint8_t> data;
    const std::vector<int> rows = storedRowOrder(height, format.topDown);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto* row = &values[static_cast<std::size_t>(rows[r] * width)];
        for (int x = 0; x < width;) {
            int run = 1;
            // The count is one byte, so a run stops at 255: 300 pixels of index 5 become FF 05 2D
            // 05. It also stops at the row's end, since each row gets its own end marker.
            while (x + run < width && run < 255 && row[x + run] == row[x]) {
                ++run;
            }
            const auto value = static_cast<std::uint8_t>(row[x]);
            data.push_back(static_cast<std::uint8_t>(run));
            // An RLE4 run alternates between the two nibbles, so both must hold the index for the
            // run to be of one colour: 3 becomes 0x33.
            data.push_back(nibbles ? static_cast<std::uint8_t>(value << 4 | value) : value);
            x += run;
        }
        // A count of 0 marks an escape: 0 0 ends the row, 0 1 the bitmap. The last row gets only
        // the second.
        data.push_back(0);
        data.push_back(r + 1 == rows.size() ? 1 : 0);
    }
    return data;
}

}  // namespace

TestPicture patternPicture(int width, int height, int seed) {
    TestPicture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each channel wraps at 256. With seed 0, the pixel at (1, 2) is red 13, green 10,
            // blue 27.
            picture.pixels.push_back(Rgb{static_cast<std::uint8_t>(x * 7 + y * 3 + seed * 11),
                                         static_cast<std::uint8_t>(y * 5 + seed * 29),
                                         static_cast<std::uint8_t>(x + y * 13 + seed * 53)});
        }
    }
    return picture;
}

TestPicture filledPicture(int width, int height, Rgb colour) {
    return TestPicture{width, height,
                       std::vector<Rgb>(static_cast<std::size_t>(width * height), colour)};
}

std::uint32_t rgbValue(Rgb colour) {
    // Red ends up highest: the colour 1, 2, 3 gives 0x010203.
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

std::vector<std::uint8_t> encodeBmpData(int width, int height, const BmpFormat& format,
                                        const std::vector<std::uint8_t>& data) {
    const bool bitFields = format.compression == Compression::BitFields;
    const std::uint32_t headerSize = format.coreHeader ? kCoreHeaderSize : kInfoHeaderSize;
    const std::size_t paletteEntry = format.coreHeader ? 3 : 4;
    // The offset must count exactly what is written before the data below. An 8-bit file with 2
    // palette entries, an info header and no gap has its pixels at 14 + 40 + 2 × 4 = 62.
    const std::size_t offset = kFileHeaderSize + headerSize + (bitFields ? 12 : 0) +
                               format.palette.size() * paletteEntry + format.gap;

    std::vector<std::uint8_t> out{'B', 'M'};
    put32(out, static_cast<std::uint32_t>(offset + data.size()));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(offset));
    put32(out, headerSize);
    if (format.coreHeader) {
        // Top-down order is told by a negative height, which this header's unsigned 16-bit field
        // cannot hold.
        if (format.topDown) {
            throw std::invalid_argument("the OS/2 header has no top-down rows");
        }
        put16(out, static_cast<std::uint32_t>(width));
        put16(out, static_cast<std::uint32_t>(height));
        put16(out, 1);
        put16(out, static_cast<std::uint32_t>(format.bitsPerPixel));
    } else {
        put32(out, static_cast<std::uint32_t>(width));
        // The negative height is stored in two's complement: -240 becomes 0xFFFFFF10.
        put32(out, static_cast<std::uint32_t>(format.topDown ? -height : height));
        put16(out, 1);
        put16(out, static_cast<std::uint32_t>(format.bitsPerPixel));
        put32(out, static_cast<std::uint32_t>(format.compression));
        put32(out, static_cast<std::uint32_t>(data.size()));
        put32(out, 2835);
        put32(out, 2835);
        put32(out, static_cast<std::uint32_t>(format.palette.size()));
        put32(out, 0);
    }
    if (bitFields) {
        for (const std::uint32_t mask : format.masks) {
            put32(out, mask);
        }
    }
    for (const Rgb& colour : format.palette) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        // Info-header entries have a fourth, reserved byte; this must agree with paletteEntry
        // above, or the pixel offset would be off by one for each colour.
        if (!format.coreHeader) {
            out.push_back(0);
        }
    }
    out.resize(out.size() + format.gap, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> encodeBmp(int width, int height, const BmpFormat& format,
                                    const std::vector<std::uint32_t>& values) {
    const bool rle =
        format.compression == Compression::Rle8 || format.compression == Compression::Rle4;
    return encodeBmpData(
        width, height, format,
        rle ? encodeRle(width, height, format, values) : packRows(width, height, format, values));
}

std::vector<std::uint8_t> bmp24(const TestPicture& picture, bool topDown) {
    std::vector<std::uint32_t> values;
    values.reserve(picture.pixels.size());
    for (const Rgb& colour : picture.pixels) {
        values.push_back(rgbValue(colour));
    }
    // The defaults already mean 24 bits, uncompressed, with an info header and no palette; only
    // the row order is left to set.
    BmpFormat format;
    format.topDown = topDown;
    return encodeBmp(picture.width, picture.height, format, values);
}

}  // namespace reelforge::test
