#include "pictures/GifLayout.h"

#include <array>
#include <string>

#include "bytes/ByteOrder.h"
#include "pictures/ByteCursor.h"
#include "pictures/GifBlocks.h"
#include "pictures/PictureError.h"

namespace pictures {

namespace {

using namespace gif;

constexpr std::uint8_t kHasTransparency = 0x01;
// The Graphic Control Extension's flags byte and its transparent index, in its first
// sub-block.
constexpr std::size_t kControlSize = 4;

[[noreturn]] void damaged(const std::string& reason) {
    throw PictureError(PictureError::Kind::Damaged, reason);
}

[[noreturn]] void cut() {
    damaged("the GIF data ends before its trailer");
}

// The colour at `index` of the table of `count` colours at the cursor, as a word 0xffRRGGBB
// (0 past the table); the cursor ends after the table.
std::uint32_t tableColour(ByteCursor& cursor, std::size_t count, std::uint8_t index) {
    const std::uint64_t tableAt = cursor.at();
    std::uint32_t colour = 0;
    if (index < count) {
        std::array<std::uint8_t, 3> rgb{};
        cursor.seek(tableAt + 3 * std::uint64_t{index});
        if (!cursor.read(rgb)) {
            cut();
        }
        colour = 0xff000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
    }
    cursor.seek(tableAt);
    if (!cursor.skip(3 * std::uint64_t{count})) {
        cut();
    }
    return colour;
}

// What a Graphic Control Extension says of the next image: its disposal and transparency.
// The cursor stands after the label byte and ends after the extension.
void readControl(ByteCursor& cursor, GifImage& next) {
    const std::uint64_t at = cursor.at();
    std::uint8_t length = 0;
    std::array<std::uint8_t, kControlSize> control{};
    next = GifImage{};
    if (cursor.byte(length) && length >= kControlSize && cursor.read(control)) {
        switch ((control[0] >> 2) & 7) {
            case 2:
                next.disposal = GifDisposal::Background;
                break;
            case 3:
                next.disposal = GifDisposal::Previous;
                break;
            default:
                next.disposal = GifDisposal::Keep;
        }
        next.transparent = (control[0] & kHasTransparency) != 0;
    }
    cursor.seek(at);
    if (!skipSubBlocks(cursor)) {
        cut();
    }
}

// The image descriptor at the cursor (after its separator byte), its colour table, and its
// data, skipped; `image` holds what its Graphic Control Extension said.
void readImage(ByteCursor& cursor, GifImage& image, bool globalColours,
               std::optional<std::uint8_t> background,
               std::optional<std::uint32_t> globalBackground) {
    std::array<std::uint8_t, kImageDescriptorSize> descriptor{};
    if (!cursor.read(descriptor)) {
        cut();
    }
    image.left = endian::readLe16(descriptor.data());
    image.top = endian::readLe16(descriptor.data() + 2);
    image.width = endian::readLe16(descriptor.data() + 4);
    image.height = endian::readLe16(descriptor.data() + 6);
    const std::uint8_t flags = descriptor[8];
    image.background = globalBackground;
    const std::size_t count = colourCount(flags);
    image.hasColours = globalColours || count > 0;
    if (count > 0) {
        const std::uint32_t local = tableColour(cursor, count, background.value_or(0));
        if (background) {
            image.background = local;
        }
    }
    // The LZW code size byte, then the data sub-blocks.
    if (!cursor.skip(1) || !skipSubBlocks(cursor)) {
        cut();
    }
}

}  // namespace

GifLayout gifLayoutOf(const ByteSource& bytes, std::size_t mostImages) {
    ByteCursor cursor(bytes);
    std::array<std::uint8_t, kHeaderSize + kScreenDescriptorSize> start{};
    if (!cursor.read(start)) {
        cut();
    }
    if (!hasSignature(std::span(start).first<kHeaderSize>())) {
        damaged("the GIF data does not begin with GIF87a or GIF89a");
    }
    GifLayout layout;
    layout.screenWidth = endian::readLe16(start.data() + kHeaderSize);
    layout.screenHeight = endian::readLe16(start.data() + kHeaderSize + 2);
    const std::uint8_t screenFlags = start[kHeaderSize + kScreenFlagsAt];
    // The background index means something only with a global table to look it up in.
    std::optional<std::uint8_t> background;
    std::optional<std::uint32_t> globalBackground;
    if (const std::size_t count = colourCount(screenFlags); count > 0) {
        background = start[kHeaderSize + kBackgroundAt];
        globalBackground = tableColour(cursor, count, *background);
    }
    GifImage next;
    bool ended = false;
    std::uint8_t block = 0;
    while (!ended && cursor.byte(block)) {
        if (block == kTrailer) {
            ended = true;
        } else if (block == kExtension) {
            std::uint8_t label = 0;
            if (!cursor.byte(label)) {
                cut();
            }
            if (label == kGraphicControl) {
                readControl(cursor, next);
            } else if (!skipSubBlocks(cursor)) {
                cut();
            }
        } else if (block == kImage) {
            readImage(cursor, next, colourCount(screenFlags) > 0, background, globalBackground);
            if (layout.images.size() < mostImages) {
                layout.images.push_back(next);
            }
            ++layout.imageCount;
            next = GifImage{};
        } else {
            damaged("the GIF data has a block of unknown kind at byte " +
                    std::to_string(cursor.at() - 1));
        }
    }
    if (!ended) {
        cut();
    }
    if (!layout.images.empty()) {
        const GifImage& first = layout.images.front();
        if (layout.screenWidth == 0) {
            layout.screenWidth = first.left + first.width;
        }
        if (layout.screenHeight == 0) {
            layout.screenHeight = first.top + first.height;
        }
    }
    return layout;
}

}  // namespace pictures
