// Any bytes through the GIF layout walk and, when it takes them, every image composed: the
// walk stays inside the bytes and takes just what the whole-or-cut walker takes, and the
// composer stays inside its screen whatever the rectangles (the sanitizers watch).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "pictures/GifComposer.h"
#include "pictures/GifLayout.h"
#include "pictures/PictureError.h"
#include "pictures/Whole.h"

namespace {

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

// Screens and images composed at most this wide and tall, so that a run stays quick.
constexpr std::uint32_t kLargestSide = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pictures::SpanBytes source(std::span<const std::uint8_t>(data, size));
    const bool whole = pictures::gifWholeness(source).whole;
    pictures::GifLayout layout;
    try {
        layout = pictures::gifLayoutOf(source);
    } catch (const pictures::PictureError&) {
        if (whole) {
            violated("a whole GIF refused by the layout walk");
        }
        return 0;
    }
    if (!whole) {
        violated("a GIF cut or damaged taken by the layout walk");
    }
    // An image takes at least its separator, descriptor, code size and end: 12 bytes.
    if (layout.imageCount != layout.images.size() || layout.imageCount > size / 12) {
        violated("more images than the bytes hold");
    }
    if (layout.screenWidth > kLargestSide || layout.screenHeight > kLargestSide) {
        return 0;
    }
    pictures::GifComposer composer(layout);
    for (const pictures::GifImage& image : layout.images) {
        const auto width = static_cast<int>(std::min(image.width, kLargestSide));
        const auto height = static_cast<int>(std::min(image.height, kLargestSide));
        pictures::Picture stored(width, height);
        for (std::size_t i = 0; i < stored.words().size(); ++i) {
            stored.words()[i] = i % 3 == 0 ? 0 : 0xff000000u | static_cast<std::uint32_t>(i);
        }
        composer.drawNext(stored.view());
    }
    return 0;
}
