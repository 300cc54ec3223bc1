// ANI1 files for tests, written byte by byte here rather than by the program's writer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace common::test {

using FrameWords = std::vector<std::uint16_t>;  // 76,800 pixel words, row 0 first

// A frame whose words all differ from their neighbours; `seed` makes different frames.
FrameWords patternFrame(int seed);
FrameWords filledFrame(std::uint16_t word);

// The header (with `count`, or the number of frames) and one record per frame.
std::vector<std::uint8_t> animationBytes(const std::vector<FrameWords>& frames,
                                         std::optional<std::uint32_t> count = std::nullopt);

}  // namespace common::test
