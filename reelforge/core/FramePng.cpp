/*
 * Widens a frame's pixel words into a 32-bit picture and returns it encoded as PNG bytes.
 */
#include "FramePng.h"

#include "pictures/Picture.h"
#include "pictures/PngEncoder.h"

namespace reelforge {

std::vector<std::uint8_t> encodeFramePng(std::span<const std::uint16_t, kPixelCount> words) {
    pictures::Picture frame(static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight));
    // One pointer runs through all rows without a reset, so the words must lie packed, row 0
    // first.
    const std::uint16_t* word = words.data();
    for (int y = 0; y < frame.height(); ++y) {
        std::uint32_t* row = frame.row(y);
        for (int x = 0; x < frame.width(); ++x) {
            row[x] = widenPixelWord(*word++);
        }
    }
    return pictures::encodePng(frame.view());
}

}  // namespace reelforge
