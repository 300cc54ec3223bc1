// A GIF's block structure walked from its header to its trailer byte without decoding a
// pixel: readers take a GIF cut short silently as a GIF of fewer frames.
#include <algorithm>
#include <array>

#include "pictures/ByteCursor.h"
#include "pictures/Whole.h"

namespace pictures {

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kScreenFlagsAt = 4;  // in the screen descriptor
// The image descriptor after its separator byte: left, top, width, height, flags.
constexpr std::size_t kImageDescriptorSize = 9;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kHasColourTable = 0x80;

// A colour table's size in bytes, from the flags byte that announces it.
std::size_t colourTableSize(std::uint8_t flags) {
    return (flags & kHasColourTable) != 0 ? 3 * (std::size_t{2} << (flags & 7)) : 0;
}

// Data sub-blocks: a length byte, that many bytes, and so on until a length of 0.
bool skipSubBlocks(ByteCursor& cursor) {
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

bool hasSignature(std::span<const std::uint8_t, kHeaderSize> header) {
    static constexpr std::array<std::uint8_t, 4> kStart{'G', 'I', 'F', '8'};
    return std::equal(kStart.begin(), kStart.end(), header.begin()) &&
           (header[4] == '7' || header[4] == '9') && header[5] == 'a';
}

}  // namespace

Wholeness gifWholeness(const ByteSource& bytes) {
    const Wholeness cut{false, 0, "the GIF data ends before its trailer"};
    ByteCursor cursor(bytes);
    std::array<std::uint8_t, kHeaderSize + kScreenDescriptorSize> start{};
    if (!cursor.read(start)) {
        return cut;
    }
    if (!hasSignature(std::span(start).first<kHeaderSize>())) {
        return {false, 0, "the GIF data does not begin with GIF87a or GIF89a"};
    }
    if (!cursor.skip(colourTableSize(start[kHeaderSize + kScreenFlagsAt]))) {
        return cut;
    }
    std::uint8_t block = 0;
    while (cursor.byte(block)) {
        if (block == kTrailer) {
            return {true, cursor.at(), {}};
        }
        if (block == kExtension) {
            // The label byte, then the extension's sub-blocks.
            if (!cursor.skip(1) || !skipSubBlocks(cursor)) {
                return cut;
            }
        } else if (block == kImage) {
            // The descriptor, its colour table, the LZW code size byte, the data sub-blocks.
            std::array<std::uint8_t, kImageDescriptorSize> descriptor{};
            if (!cursor.read(descriptor) || !cursor.skip(colourTableSize(descriptor.back())) ||
                !cursor.skip(1) || !skipSubBlocks(cursor)) {
                return cut;
            }
        } else {
            return {false, 0,
                    "the GIF data has a block of unknown kind at byte " +
                        std::to_string(cursor.at() - 1)};
        }
    }
    return cut;
}

}  // namespace pictures
