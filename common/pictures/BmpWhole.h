// Whether a BMP file is whole, decided on its first bytes and its length alone: its pixel
// array fits in the data. Bytes in, a verdict out, nothing of either program's types, so that
// every check of a BMP's data takes the same verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pictures {

// The bytes bmpWhole looks at: the file header and a Windows 3.x info header.
inline constexpr std::size_t kBmpWholeHeadSize = 54;

struct BmpVerdict {
    bool whole = false;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top first
    std::uint16_t depth = 0;  // bits per pixel
    // When not whole, why: "its pixels (240 rows of 960 bytes from byte 54) do not fit in its
    // 153,654 bytes", "its width is 0", …
    std::string reason;
    // When the rows of uncompressed pixels do not all fit: how many do, whole, counted in the
    // order the file stores them.
    std::optional<std::uint64_t> rowsPresent;
    // When whole: just past the pixels' last byte.
    std::uint64_t end = 0;
};

// `head` is the data's start (up to kBmpWholeHeadSize bytes), `length` the size of the whole
// data. A BMP is whole when it begins with "BM" and an info header size in use, its width,
// height and bit depth are not 0, its pixels start after its headers, and its pixel array
// ends within the data: for uncompressed rows, the pixel offset + rows × padded row size,
// where the last row's padding may be missing (many writers leave it out, and readers take
// such files); for compressed pixels, the offset + the header's image size. The header's
// file size field is not looked at: 0 there is valid, and readers ignore it.
BmpVerdict bmpWhole(std::span<const std::uint8_t> head, std::uint64_t length);

}  // namespace pictures
