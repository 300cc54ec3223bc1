/*
 * Judges from a BMP's headers and its byte count alone whether the pixels it announces are there;
 * the pixels themselves are not read. bmpWholeness reads the head and hands it with the full
 * length to bmpWhole, which takes the fields from readLayout, refuses impossible values and leaves
 * the fit to misfitOf. An empty reason makes the verdict whole, and misfitOf also sets the end or,
 * for plain rows, how many are present.
 */
#include "pictures/BmpWhole.h"

#include <algorithm>
#include <array>

#include "pictures/Whole.h"

#include "ani1/OtherFormats.h"
#include "bytes/ByteOrder.h"

namespace pictures {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
// Counted from the start of the file, like the offsets in readLayout.
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::uint32_t kCoreHeaderSize = 12;
// The compressions whose pixels are plain rows: none, bit fields, alpha bit fields.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

using endian::le16;
using endian::le32;

// The fields of the info header that place the pixels; false when `head` is too short.
struct Layout {
    // Signed, and wider than the header's fields, so that even a height of -2^31 can be negated in
    // misfitOf.
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t depth = 0;
    // Keeps this value for a 12-byte header, from which no compression is read, so its pixels
    // count as plain rows.
    std::uint32_t compression = kUncompressed;
    std::uint32_t imageSize = 0;
};

// Every `infoSize` but 12 is read with the longer layout; the sizes asked for, 26 and 38, are
// where the last field read ends.
bool readLayout(std::span<const std::uint8_t> head, std::uint32_t infoSize, Layout& layout) {
    if (infoSize == kCoreHeaderSize) {
        if (head.size() < 26) {
            return false;
        }
        layout.width = static_cast<std::int16_t>(le16(head, 18));
        layout.height = static_cast<std::int16_t>(le16(head, 20));
        layout.depth = le16(head, 24);
        return true;
    }
    if (head.size() < 38) {
        return false;
    }
    layout.width = static_cast<std::int32_t>(le32(head, 18));
    layout.height = static_cast<std::int32_t>(le32(head, 22));
    layout.depth = le16(head, 28);
    layout.compression = le32(head, 30);
    layout.imageSize = le32(head, 34);
    return true;
}

// Why the pixels do not fit in `length` bytes, or nothing when they do and `verdict`'s end.
std::string misfitOf(const Layout& layout, std::uint32_t pixelOffset, std::uint64_t length,
                     BmpVerdict& verdict) {
    const bool rows = layout.compression == kUncompressed || layout.compression == kBitFields ||
                      layout.compression == kAlphaBitFields;
    if (!rows) {
        // The strict comparison leaves at least one byte for the pixels, so an image size of 0
        // still gives an end inside the file: from byte 54 it is 55.
        if (pixelOffset < length && layout.imageSize <= length - pixelOffset) {
            verdict.end = pixelOffset + std::max<std::uint64_t>(layout.imageSize, 1);
            return {};
        }
        return "its compressed pixels (" + std::to_string(layout.imageSize) + " bytes from byte " +
               std::to_string(pixelOffset) + ") do not fit in its " + std::to_string(length) +
               " bytes";
    }
    const auto count =
        static_cast<std::uint64_t>(layout.height < 0 ? -layout.height : layout.height);
    const std::uint64_t rowBits = static_cast<std::uint64_t>(layout.width) * layout.depth;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, a stride of 12 and a last row
    // of 9.
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t lastRow = (rowBits + 7) / 8;  // without its padding
    // Needs the nonzero sizes bmpWhole has checked, or count - 1 would wrap and the stride could
    // be 0. The order of the tests keeps the subtractions from wrapping, and dividing avoids a
    // product that could overflow.
    const bool fits = pixelOffset <= length && lastRow <= length - pixelOffset &&
                      count - 1 <= (length - pixelOffset - lastRow) / stride;
    if (fits) {
        verdict.end = pixelOffset + (count - 1) * stride + lastRow;
        return {};
    }
    // Two rows of stride 12 and last row 9 from byte 54 need 75 bytes; with 74 this gives 1 + (20
    // - 9) / 12 = 1 row.
    verdict.rowsPresent = pixelOffset > length || lastRow > length - pixelOffset
                              ? 0
                              : 1 + (length - pixelOffset - lastRow) / stride;
    return "its pixels (" + std::to_string(count) + " rows of " + std::to_string(stride) +
           " bytes from byte " + std::to_string(pixelOffset) + ") do not fit in its " +
           std::to_string(length) + " bytes";
}

}  // namespace

BmpVerdict bmpWhole(std::span<const std::uint8_t> head, std::uint64_t length) {
    BmpVerdict verdict;
    if (!ani1::beginsAsBmp(head)) {
        verdict.reason = "not a BMP picture";
        return verdict;
    }
    const std::uint32_t infoSize = le32(head, kFileHeaderSize);
    Layout layout;
    if (!readLayout(head, infoSize, layout)) {
        verdict.reason = "its header is cut short";
        return verdict;
    }
    verdict.width = static_cast<std::int32_t>(layout.width);
    verdict.height = static_cast<std::int32_t>(layout.height);
    verdict.depth = static_cast<std::uint16_t>(layout.depth);
    const std::uint32_t pixelOffset = le32(head, kPixelOffsetAt);
    if (layout.width == 0 || layout.height == 0 || layout.depth == 0) {
        verdict.reason = "its width, height or bit depth is 0 (" + std::to_string(layout.width) +
                         " × " + std::to_string(layout.height) + ", " +
                         std::to_string(layout.depth) + " bits)";
    } else if (layout.width < 0) {
        verdict.reason = "its width is negative (" + std::to_string(layout.width) + ")";
    } else if (pixelOffset < kFileHeaderSize + infoSize) {
        verdict.reason = "its pixels would start at byte " + std::to_string(pixelOffset) +
                         ", inside its headers";
    } else {
        verdict.reason = misfitOf(layout, pixelOffset, length, verdict);
    }
    verdict.whole = verdict.reason.empty();
    return verdict;
}

Wholeness bmpWholeness(const ByteSource& bytes) {
    std::array<std::uint8_t, kBmpWholeHeadSize> head{};
    // A file shorter than the head is read as far as it goes, so that bmpWhole can say what is
    // wrong with it.
    const auto headSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), bytes.size()));
    if (!bytes.readExact(0, std::span(head).first(headSize))) {
        return {false, 0, "the BMP data is cut short"};
    }
    const BmpVerdict verdict = bmpWhole(std::span(head).first(headSize), bytes.size());
    if (verdict.whole) {
        return {true, verdict.end, {}};
    }
    // Tests whether a count was set, not whether it is above 0: with no row present the message
    // names row 1.
    if (verdict.rowsPresent) {
        return {false, 0,
                "the BMP pixel data end before row " + std::to_string(*verdict.rowsPresent + 1)};
    }
    return {false, 0, "the BMP data is damaged or cut short (" + verdict.reason + ")"};
}

}  // namespace pictures
