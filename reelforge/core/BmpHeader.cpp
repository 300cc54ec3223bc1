/*
 * Computes from a bitmap's first bytes where its uncompressed pixels end, with and without the
 * last row's padding, or gives nothing when the header is too short or its fields rule that out.
 */
#include "BmpHeader.h"

#include <cstdlib>

#include "bytes/ByteOrder.h"

namespace reelforge {

namespace {

using endian::le16;
using endian::le32;

}  // namespace

std::optional<PixelEnd> promisedPixelEnd(std::span<const std::uint8_t> head) {
    constexpr std::uint32_t kCoreHeaderSize = 12;
    constexpr std::uint32_t kUncompressed = 0;
    constexpr std::uint32_t kBitFields = 3;
    constexpr std::uint32_t kAlphaBitFields = 6;
    // 26 bytes just cover the 12-byte header's last field, the two bytes at 24.
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t pixelOffset = le32(head, 10);
    const std::uint32_t headerSize = le32(head, 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kUncompressed;
    if (headerSize == kCoreHeaderSize) {
        width = static_cast<std::int16_t>(le16(head, 18));
        height = static_cast<std::int16_t>(le16(head, 20));
        bitsPerPixel = le16(head, 24);
    } else if (headerSize >= 16 && head.size() >= 34) {
        width = static_cast<std::int32_t>(le32(head, 18));
        height = static_cast<std::int32_t>(le32(head, 22));
        bitsPerPixel = le16(head, 28);
        // A header under 20 bytes stops before the compression field at 30, so it counts as
        // uncompressed.
        compression = headerSize >= 20 ? le32(head, 30) : kUncompressed;
    } else {
        return std::nullopt;
    }
    const bool uncompressed =
        compression == kUncompressed || compression == kBitFields || compression == kAlphaBitFields;
    // A negative height marks top-down rows; in 64 bits even -2147483648 can be negated.
    const std::uint64_t rows = static_cast<std::uint64_t>(std::abs(height));
    if (!uncompressed || width <= 0 || rows == 0 || bitsPerPixel == 0 || bitsPerPixel > 32) {
        return std::nullopt;
    }
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bitsPerPixel;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, so 9 bytes in a stride of 12;
    // two such rows from offset 54 end at 75, or at 78 with padding.
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t rowsEnd = std::uint64_t{pixelOffset} + stride * (rows - 1);
    return PixelEnd{rowsEnd + (rowBits + 7) / 8, rowsEnd + stride};
}

}  // namespace reelforge
