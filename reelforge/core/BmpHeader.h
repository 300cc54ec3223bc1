// What a BMP's header promises about its pixel data, read by the loaders before a decoder is
// asked: an uncompressed file that ends before its pixels do is refused, whatever the decoder
// would make of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace reelforge {

// Every header field that is checked lies in the first bytes.
inline constexpr std::size_t kBmpHeadSize = 64;

// Where the pixel data of an uncompressed bitmap end, as its header says.
struct PixelEnd {
    // The last row's padding may be missing: many writers leave it out.
    std::uint64_t withoutPadding;
    std::uint64_t withPadding;
};

// Nothing for a file that is not an uncompressed bitmap. `head` is the file's start, up to
// kBmpHeadSize bytes.
std::optional<PixelEnd> promisedPixelEnd(std::span<const std::uint8_t> head);

}  // namespace reelforge
