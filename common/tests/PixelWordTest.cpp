/*
 * Checks the conversion between 8-bit colour channels and a 16-bit 5-6-5 word, in both directions.
 * One table drives both the word test and the frame test, so a colour's word and its two stored
 * bytes come from the same row. The two forms of pixelWord are compared over all 2^24 colours, and
 * widening is checked by fixed values and then by a round trip of all 65,536 words.
 */
#include "ani1/PixelWord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "ani1/Ani1Layout.h"
#include "ani1/Ani1Writer.h"

namespace ani1 {
namespace {

struct PixelWordCase {
    std::uint8_t red, green, blue;
    std::uint16_t word;
    std::array<std::uint8_t, 2> bytes;
};

// The colours, words and file bytes of the format's own table.
constexpr PixelWordCase kTable[] = {
    {255, 255, 255, 0xFFFF, {0xFF, 0xFF}}, {255, 0, 0, 0xF800, {0x00, 0xF8}},
    {0, 255, 0, 0x07E0, {0xE0, 0x07}},     {0, 0, 255, 0x001F, {0x1F, 0x00}},
    {128, 128, 128, 0x8410, {0x10, 0x84}}, {7, 3, 7, 0x0000, {0x00, 0x00}},
    {8, 4, 8, 0x0821, {0x21, 0x08}},       {18, 52, 86, 0x11AA, {0xAA, 0x11}},
};

constexpr std::uint32_t packed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Alpha is always full and red sits highest: (18, 52, 86) gives 0xFF123456.
    return 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

TEST(PixelWord, MatchesTheFormatsTable) {
    for (const PixelWordCase& c : kTable) {
        SCOPED_TRACE(testing::Message() << int{c.red} << "," << int{c.green} << "," << int{c.blue});
        EXPECT_EQ(pixelWord(c.red, c.green, c.blue), c.word);
        EXPECT_EQ(pixelWord(packed(c.red, c.green, c.blue)), c.word);
    }
}

TEST(PixelWord, IsStoredLowByteFirstInTheFrame) {
    for (const PixelWordCase& c : kTable) {
        SCOPED_TRACE(testing::Message() << int{c.red} << "," << int{c.green} << "," << int{c.blue});
        // One colour fills the frame, so the first and last pixel of the record can be checked
        // whatever order the rows are stored in.
        std::vector<std::uint32_t> pixels(kPixelCount, packed(c.red, c.green, c.blue));
        const FramePixels frame{pixels.data(), 320};
        std::vector<std::uint8_t> record(kFrameRecordSize);
        packFrameRecord(frame, std::span<std::uint8_t, kFrameRecordSize>(record));
        EXPECT_EQ(record[kFrameHeaderSize], c.bytes[0]);
        EXPECT_EQ(record[kFrameHeaderSize + 1], c.bytes[1]);
        EXPECT_EQ(record[kFrameRecordSize - 2], c.bytes[0]);
        EXPECT_EQ(record[kFrameRecordSize - 1], c.bytes[1]);
    }
}

TEST(PixelWord, DropsTheLowBitsWithoutRounding) {
    // Just below each step of a channel the field keeps the lower value.
    EXPECT_EQ(pixelWord(0xFF - 8 + 7, 0, 0), 0xF800);
    // 15 and 8 share their top five bits, 7 and 4 their top six, so both sides are 0x0821.
    EXPECT_EQ(pixelWord(15, 7, 15), pixelWord(8, 4, 8));
    EXPECT_EQ(pixelWord(0, 0xFB, 0), 0x3E << 5);
    EXPECT_EQ(pixelWord(0, 0, 0xF7), 0x1E);
}

// The whole-word form packs frames; it must give the same word for every colour.
TEST(PixelWord, WholeWordFormAgreesForEveryColour) {
    // Counted and asserted once, which spares an assertion for each of 16.7 million colours.
    std::uint32_t mismatches = 0;
    for (std::uint32_t rgb = 0; rgb < (1u << 24); ++rgb) {
        const auto red = static_cast<std::uint8_t>(rgb >> 16);
        const auto green = static_cast<std::uint8_t>(rgb >> 8);
        const auto blue = static_cast<std::uint8_t>(rgb);
        mismatches += pixelWord(0xFF000000u | rgb) != pixelWord(red, green, blue) ? 1u : 0u;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(PixelWordWideningTest, RepeatsTheHighBitsSoFullFieldsBecome255) {
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {
        {0xFFFF, 0xFFFFFFFF}, {0x0000, 0xFF000000}, {0xF800, 0xFFFF0000}, {0x07E0, 0xFF00FF00},
        {0x001F, 0xFF0000FF}, {0x8410, 0xFF848284}, {0x0821, 0xFF080408},
    };
    // For 0x8410 the red field 16 widens to 16 << 3 | 16 >> 2 = 0x84, and the green field 32 to 32
    // << 2 | 32 >> 4 = 0x82.
    for (const auto& [word, pixel] : cases) {
        EXPECT_EQ(widenPixelWord(word), pixel) << std::hex << word;
    }
}

TEST(PixelWordWideningTest, EveryWordComesBackFromItsWidenedColour) {
    // The counter is wider than the word, since a 16-bit one would wrap and never end the loop.
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
        ASSERT_EQ(pixelWord(widenPixelWord(static_cast<std::uint16_t>(word))), word);
    }
}

}  // namespace
}  // namespace ani1
