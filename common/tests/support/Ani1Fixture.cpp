/*
 * Builds animation files in memory: frames of pixel words, then a header and one record per frame
 * around them. Numbers are split by shifts, so they are stored low byte first on any machine.
 */
#include "Ani1Fixture.h"

#include <string_view>

namespace common::test {

namespace {

void appendLe32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

}  // namespace

FrameWords patternFrame(int seed) {
    FrameWords words(320u * 240u);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Only the low 16 bits remain, so neighbours differ by 31153 modulo 65536. With seed 1,
        // word 0 is 977 and word 1 is 32130.
        words[i] = static_cast<std::uint16_t>(i * 2654435761u + static_cast<unsigned>(seed) * 977u);
    }
    return words;
}

FrameWords filledFrame(std::uint16_t word) {
    return FrameWords(320u * 240u, word);
}

std::vector<std::uint8_t> animationBytes(const std::vector<FrameWords>& frames,
                                         std::optional<std::uint32_t> count) {
    std::vector<std::uint8_t> bytes{'A', 'N', 'I', '1'};
    appendLe32(bytes, 320);
    appendLe32(bytes, 240);
    appendLe32(bytes, 16);
    appendLe32(bytes, 1);
    // A given count may contradict the frames that follow, which lets a test build a header that
    // is wrong.
    appendLe32(bytes, count.value_or(static_cast<std::uint32_t>(frames.size())));
    for (const char c : std::string_view("KELPWIND")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    for (const FrameWords& frame : frames) {
        appendLe32(bytes, 320);
        appendLe32(bytes, 240);
        appendLe32(bytes, 0);
        appendLe32(bytes, 1000);
        for (const std::uint16_t word : frame) {
            bytes.push_back(static_cast<std::uint8_t>(word));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
    }
    return bytes;
}

}  // namespace common::test
