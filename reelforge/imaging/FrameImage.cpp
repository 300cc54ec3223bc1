/*
 * Widens a frame's 16-bit pixel words into a 32-bit picture, and saves a picture as a PNG.
 */
#include "FrameImage.h"

#include <vector>

#include "SaveFile.h"
#include "pictures/PngEncoder.h"

namespace reelforge {

void framePicture(std::span<const std::uint16_t, kPixelCount> words, pictures::Picture& picture) {
    const auto width = static_cast<int>(kFrameWidth);
    const auto height = static_cast<int>(kFrameHeight);
    if (picture.width() != width || picture.height() != height) {
        picture = pictures::Picture(width, height);
    }
    // One pointer runs on across the rows, so the words must lie row by row without padding: at
    // 320 wide, index 321 lands at x = 1, y = 1.
    const std::uint16_t* word = words.data();
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            row[x] = widenPixelWord(*word++);
        }
    }
}

void writePng(const pictures::PictureView& picture, const std::string& path) {
    // Encoding comes first, so its failure leaves before the output is opened.
    const std::vector<std::uint8_t> encoded = pictures::encodePng(picture);
    SaveFile file(path);
    file.write(encoded);
    file.commit();
}

}  // namespace reelforge
