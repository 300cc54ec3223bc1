// Where a GIF's images lie on its logical screen and what becomes of each before the next
// is drawn, read on the file's bytes without decoding a pixel: decoders that hand over a
// GIF's images as they are stored (each at its own offset, not drawn over the ones before)
// leave the composing to GifComposer, which needs exactly this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pictures/ByteSource.h"

namespace pictures {

// What the Graphic Control Extension before an image asks once the image has been shown.
enum class GifDisposal : std::uint8_t {
    Keep,        // 0 (none said) and 1; also 4 to 7, which mean nothing
    Background,  // 2: the image's rectangle restored to the background
    Previous,    // 3: the rectangle restored to what it was before the image
};

struct GifImage {
    // The rectangle of the image descriptor, on the logical screen; it may reach past it.
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GifDisposal disposal = GifDisposal::Keep;
    // Its Graphic Control Extension names a transparent colour index.
    bool transparent = false;
    // It has a colour table, its own or the global one: without, its pixels have no colour.
    bool hasColours = false;
    // The colour the screen's background index names in the image's colour table (its own,
    // else the global one) as a word 0xffRRGGBB, or 0 (transparent) when the index lies past
    // that table; none when the file has no global colour table.
    std::optional<std::uint32_t> background;
};

struct GifLayout {
    // The logical screen; a side of 0 takes the first image's far edge instead.
    std::uint32_t screenWidth = 0;
    std::uint32_t screenHeight = 0;
    // Every image, up to the number asked for.
    std::vector<GifImage> images;
    // All the images there are, kept or not.
    std::uint64_t imageCount = 0;
};

// The layout of the GIF in `bytes`, every offset bounded by the bytes there are; its first
// `mostImages` images are kept, so that a file of endless tiny images takes no memory for
// those no one reads. Throws PictureError (Damaged) with the reason gifWholeness gives when
// the blocks do not reach the trailer or are not a GIF's.
GifLayout gifLayoutOf(const ByteSource& bytes, std::size_t mostImages = SIZE_MAX);

}  // namespace pictures
