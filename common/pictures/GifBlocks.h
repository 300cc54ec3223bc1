// The pieces of a GIF's block structure that its walkers share (GifWhole, GifLayout).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pictures/ByteCursor.h"

namespace pictures::gif {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kScreenDescriptorSize = 7;
// In the screen descriptor: its flags, then the background colour's index.
constexpr std::size_t kScreenFlagsAt = 4;
constexpr std::size_t kBackgroundAt = 5;
// The image descriptor after its separator byte: left, top, width, height, flags.
constexpr std::size_t kImageDescriptorSize = 9;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr std::uint8_t kHasColourTable = 0x80;

// The colours of a table that the flags byte announcing it gives, 0 when there is none.
inline std::size_t colourCount(std::uint8_t flags) {
    return (flags & kHasColourTable) != 0 ? std::size_t{2} << (flags & 7) : 0;
}

// A colour table's size in bytes, from the flags byte that announces it.
inline std::size_t colourTableSize(std::uint8_t flags) {
    return 3 * colourCount(flags);
}

// Data sub-blocks: a length byte, that many bytes, and so on until a length of 0.
inline bool skipSubBlocks(ByteCursor& cursor) {
    std::uint8_t length = 0;
    while (cursor.byte(length)) {
        if (length == 0) {
            return true;
        }
        if (!cursor.skip(length)) {
            return false;
        }
    }
    return false;
}

inline bool hasSignature(std::span<const std::uint8_t, kHeaderSize> header) {
    static constexpr std::array<std::uint8_t, 4> kStart{'G', 'I', 'F', '8'};
    return std::equal(kStart.begin(), kStart.end(), header.begin()) &&
           (header[4] == '7' || header[4] == '9') && header[5] == 'a';
}

}  // namespace pictures::gif
