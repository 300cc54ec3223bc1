/*
 * Checks the exact bytes of an ANI1 file, from its parts up to a whole file. The expected bytes
 * are spelled out by hand for the file header, the frame header and selected pixels, so an error
 * in the packing code cannot hide in the expectation. The last test sends two frames through
 * Ani1Writer into a MemorySink and compares the result with those same parts. Pixels go in as
 * 32-bit values with red above green above blue and come out as 16-bit words, low byte first.
 */
#include "ani1/Ani1Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ani1 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps every write apart, as a file takes them.
class MemorySink : public ByteSink {
public:
    void write(std::span<const std::uint8_t> bytes) override {
        writes.emplace_back(bytes.begin(), bytes.end());
    }
    Bytes all() const {
        Bytes bytes;
        for (const Bytes& write : writes) {
            bytes.insert(bytes.end(), write.begin(), write.end());
        }
        return bytes;
    }

    // One entry for each call of write, so a test can count the calls as well as compare the
    // joined bytes.
    std::vector<Bytes> writes;
};

// The header's bytes as the format lists them, with the four bytes of the frame count.
Bytes headerBytes(const std::array<std::uint8_t, 4>& countBytes) {
    // Twenty fixed bytes, then four of count and eight of text, make 32. Numbers are stored low
    // byte first: 0x40, 0x01 is 320 and 0xF0, 0x00 is 240.
    Bytes bytes{0x41, 0x4E, 0x49, 0x31, 0x40, 0x01, 0x00, 0x00, 0xF0, 0x00,
                0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    for (const std::uint8_t b : countBytes) {
        bytes.push_back(b);
    }
    for (const char c : std::string_view("KELPWIND")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

// The span has a fixed extent, so the vector must hold exactly kFrameRecordSize bytes before it is
// wrapped.
Bytes recordOf(const FramePixels& frame) {
    Bytes record(kFrameRecordSize);
    packFrameRecord(frame, std::span<std::uint8_t, kFrameRecordSize>(record));
    return record;
}

// The counts need one, two, three and four bytes. For example, 70000 is 0x00011170, stored as 70
// 11 01 00.
TEST(Ani1Header, HoldsTheFixedFieldsAndTheFrameCount) {
    struct Case {
        std::uint32_t frameCount;
        std::array<std::uint8_t, 4> countBytes;
    };
    // No limit at 255 or 65,535: the count keeps all 32 bits.
    const Case cases[] = {{1, {0x01, 0x00, 0x00, 0x00}},
                          {3, {0x03, 0x00, 0x00, 0x00}},
                          {300, {0x2C, 0x01, 0x00, 0x00}},
                          {70000, {0x70, 0x11, 0x01, 0x00}},
                          {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameCount);
        const auto header = ani1Header(c.frameCount);
        EXPECT_EQ(Bytes(header.begin(), header.end()), headerBytes(c.countBytes));
    }
}

TEST(FrameRecord, StartsWithTheFrameHeader) {
    const std::vector<std::uint32_t> pixels(kPixelCount, 0xFF123456);
    const Bytes record = recordOf(FramePixels{pixels.data(), 320});
    // Four numbers of four bytes each, low byte first: 320, 240, 0 and 1000.
    const Bytes expected{0x40, 0x01, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00};
    EXPECT_EQ(Bytes(record.begin(), record.begin() + kFrameHeaderSize), expected);
}

TEST(FrameRecord, WhiteAndBlackFramesAreAllFFAndAll00) {
    struct Case {
        std::uint32_t pixel;
        std::uint8_t byte;
    };
    // A word keeps the top five bits of red, six of green and five of blue, so 0x07 shifted right
    // by three and 0x03 shifted right by two both give 0.
    for (const Case c : {Case{0xFFFFFFFF, 0xFF}, Case{0xFF000000, 0x00},
                         // Red and blue below 8, green below 4: every bit is dropped.
                         Case{0xFF070307, 0x00}}) {
        SCOPED_TRACE(c.pixel);
        const std::vector<std::uint32_t> pixels(kPixelCount, c.pixel);
        const Bytes record = recordOf(FramePixels{pixels.data(), 320});
        EXPECT_TRUE(std::all_of(record.begin() + kFrameHeaderSize, record.end(),
                                [&](std::uint8_t b) { return b == c.byte; }));
    }
}

TEST(FrameRecord, RunsRowsTopDownAndPixelsLeftToRight) {
    // Rows padded beyond their 320 pixels, as a decoder's rows may be: the padding is no
    // part of the frame.
    constexpr int kStride = 333;
    // Everything starts white and just the visible 320 by 240 area is then blackened. A packer
    // that ignored the stride would read white padding and put nonzero words into the record.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kStride) * 240, 0xFFFFFFFF);
    auto at = [&](int x, int y) -> std::uint32_t& {
        return pixels[static_cast<std::size_t>(y * kStride + x)];
    };
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            at(x, y) = 0xFF000000;
        }
    }
    at(0, 0) = 0xFFFF0000;      // red
    at(319, 0) = 0xFF00FF00;    // green
    at(0, 1) = 0xFF0000FF;      // blue
    at(319, 239) = 0xFF808080;  // grey
    const Bytes record = recordOf(FramePixels{pixels.data(), kStride});

    // Reads the word at a pixel's position in the record, past the frame header; the second byte
    // is the high one.
    auto wordAt = [&](std::size_t index) {
        const std::size_t offset = kFrameHeaderSize + 2 * index;
        return static_cast<std::uint16_t>(record[offset] | record[offset + 1] << 8);
    };
    EXPECT_EQ(wordAt(0), 0xF800);
    EXPECT_EQ(wordAt(319), 0x07E0);  // the 320th word
    EXPECT_EQ(wordAt(320), 0x001F);  // the 321st word
    // Grey 0x80 becomes 16 in red, 32 in green and 16 in blue: 0x8000 + 0x0400 + 0x0010 = 0x8410.
    // The last index, 76,799, is the pixel at (319, 239).
    EXPECT_EQ(wordAt(kPixelCount - 1), 0x8410);
    // Counting the nonzero words shows that nothing but the four coloured pixels left a trace.
    std::size_t others = 0;
    for (std::size_t i = 0; i < kPixelCount; ++i) {
        others += wordAt(i) != 0 ? 1u : 0u;
    }
    EXPECT_EQ(others, 4u);
}

TEST(Ani1Writer, WritesTheHeaderThenWholeRecords) {
    // The two frames differ in colour, so records written in the wrong order would be noticed.
    std::vector<std::uint32_t> first(kPixelCount, 0xFFFF0000);
    std::vector<std::uint32_t> second(kPixelCount, 0xFF0000FF);
    MemorySink sink;
    Ani1Writer writer(sink);
    writer.writeHeader(2);
    writer.writeFrame(FramePixels{first.data(), 320});
    writer.writeFrame(FramePixels{second.data(), 320});
    // The header once, then each record in one write.
    ASSERT_EQ(sink.writes.size(), 3u);
    const Bytes bytes = sink.all();
    // 32 bytes of header plus two records of 16 + 320 × 240 × 2 = 153,616 bytes each.
    ASSERT_EQ(bytes.size(), 307'264u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + kHeaderSize),
              headerBytes({0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(bytes.begin() + kHeaderSize, bytes.begin() + kHeaderSize + kFrameRecordSize),
              recordOf(FramePixels{first.data(), 320}));
    EXPECT_EQ(Bytes(bytes.begin() + kHeaderSize + kFrameRecordSize, bytes.end()),
              recordOf(FramePixels{second.data(), 320}));
}

}  // namespace
}  // namespace ani1
