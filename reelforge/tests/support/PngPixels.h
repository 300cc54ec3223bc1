// A PNG file decoded for the tests by a reader other than the writer's: Qt's on Linux, the
// system's image codecs (Windows Imaging Component) on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace reelforge::test {

struct PngPixels {
    int width = 0;
    int height = 0;
    // 0xffRRGGBB, rows top first.
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The file's pixels; width and height 0 when it does not decode as a PNG.
PngPixels decodePng(const std::string& path);

}  // namespace reelforge::test
