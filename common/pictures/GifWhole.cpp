// A GIF's block structure walked from its header to its trailer byte without decoding a
// pixel: readers take a GIF cut short silently as a GIF of fewer frames.
#include <array>

#include "pictures/ByteCursor.h"
#include "pictures/GifBlocks.h"
#include "pictures/Whole.h"

namespace pictures {

using namespace gif;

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
