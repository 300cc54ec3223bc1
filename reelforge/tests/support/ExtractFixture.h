// What --extract's tests share: an animation in a temporary folder, and a frame file checked
// pixel by pixel against the words it came from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "AniFixture.h"
#include "PngPixels.h"
#include "TestFiles.h"

namespace reelforge {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// The colour every pixel word must come back as: each field with its high bits repeated
// below it, worked out here as a multiplication (r × 33 / 4 is r << 3 | r >> 2).
inline std::uint32_t expectedColour(std::uint16_t word) {
    const std::uint32_t red = word >> 11;
    const std::uint32_t green = word >> 5 & 0x3F;
    const std::uint32_t blue = word & 0x1F;
    return 0xFF000000u | (red * 33 / 4) << 16 | (green * 65 / 16) << 8 | blue * 33 / 4;
}

inline void expectFrame(const std::string& png, const test::FrameWords& words) {
    const test::PngPixels image = test::decodePng(png);
    ASSERT_EQ(image.width, 320) << png;
    ASSERT_EQ(image.height, 240) << png;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const std::uint16_t word = words[static_cast<std::size_t>(y * 320 + x)];
            ASSERT_EQ(image.at(x, y), expectedColour(word))
                << png << " at " << x << "," << y << " word " << word;
        }
    }
}

class ExtractCommandTest : public testing::Test {
protected:
    std::string animation(const std::vector<std::uint8_t>& bytes) {
        test::writeBytes(m_dir.file("boot.ani"), bytes);
        return m_dir.file("boot.ani");
    }

    test::TempDir m_dir;
    std::ostringstream m_out;
};

}  // namespace reelforge
