/*
 * Builds small pictures and animations in memory and checks how they are classed by signature and
 * by name, and whether BMP and ANI1 data is judged whole. The builders start from a zeroed buffer
 * and write single fields into it; bmpOf reworks what bmpHeader returns. The tests compare most
 * verdicts with their exact wording, so a reworded message fails here as well as a wrong decision.
 */
#include "hxf/payload/Payload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hxf {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A literal passed here ends at its first zero byte, because string_view measures it like a C
// string. The PNG row of the signature test is therefore just the 8 signature bytes, and the JPEG
// row 4 bytes.
Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Overwrites 4 bytes in place and never grows the vector, so offset + 4 must not go past its size.
void putLe32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    ani1::writeLe32(bytes.data() + offset, value);
}

// A BMP header of `infoSize` (40 or 12) that announces `fileSize` bytes.
Bytes bmpHeader(std::uint32_t fileSize, std::uint32_t infoSize = 40) {
    // 54 is the 14-byte file header plus the 40-byte info header. The buffer is as long for an
    // infoSize of 12, although the headers then end at byte 26.
    Bytes bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLe32(bytes, 2, fileSize);
    putLe32(bytes, 10, 14 + infoSize);
    putLe32(bytes, 14, infoSize);
    if (infoSize == 12) {
        // The core header keeps its sizes in 16 bits, low byte first: 0x40 + 0x01 × 256 = 320.
        bytes[18] = 0x40;  // 320
        bytes[19] = 0x01;
        bytes[20] = 240;
        bytes[24] = 24;
    } else {
        putLe32(bytes, 18, 320);
        // A negative height marks rows stored from the top down. The cast keeps its two's
        // complement bits, so a reader that takes the field as signed gets -240 back.
        putLe32(bytes, 22, static_cast<std::uint32_t>(-240));
        bytes[28] = 16;
    }
    return bytes;
}

// An ANI1 animation whose header announces `announced` frames and that holds `frames`.
Bytes animation(std::uint32_t announced, std::uint32_t frames) {
    Bytes bytes(ani1::kHeaderSize + std::size_t{frames} * ani1::kFrameRecordSize, 0);
    std::copy(ani1::kMagic.begin(), ani1::kMagic.end(), bytes.begin());
    putLe32(bytes, ani1::kWidthOffset, ani1::kFrameWidth);
    putLe32(bytes, ani1::kHeightOffset, ani1::kFrameHeight);
    putLe32(bytes, ani1::kPixelDepthOffset, ani1::kPixelDepth);
    putLe32(bytes, ani1::kHeaderWord16Offset, ani1::kHeaderWord16);
    // Written as given, whatever `frames` is, so that a test can make the header promise more or
    // fewer frames than follow it.
    putLe32(bytes, ani1::kFrameCountOffset, announced);
    std::copy(ani1::kTag.begin(), ani1::kTag.end(), bytes.begin() + ani1::kTagOffset);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::size_t at = ani1::kHeaderSize + std::size_t{i} * ani1::kFrameRecordSize;
        putLe32(bytes, at + ani1::kFrameWidthOffset, ani1::kFrameWidth);
        putLe32(bytes, at + ani1::kFrameHeightOffset, ani1::kFrameHeight);
        putLe32(bytes, at + ani1::kFrameWord12Offset, ani1::kFrameWord12);
    }
    return bytes;
}

TEST(Payload, KnowsEachKindByItsSignature) {
    const struct {
        Bytes head;
        PayloadKind kind;
        std::string_view said;
    } cases[] = {
        {animation(1, 0), PayloadKind::Ani1, "an ANI1 animation"},
        {bytesOf("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), PayloadKind::Png, "a PNG picture"},
        {bytesOf("\xff\xd8\xff\xe0\0\x10JFIF"), PayloadKind::Jpeg, "a JPEG picture"},
        {bytesOf("GIF89a\x40\x01"), PayloadKind::Gif, "a GIF picture"},
        {bytesOf("GIF87a"), PayloadKind::Gif, "a GIF picture"},
        {bmpHeader(54), PayloadKind::Bmp, "a BMP picture"},
        // "BM" alone is too common a start: the info header size must be a known one.
        {bytesOf("BMW is a car, not a bitmap"), PayloadKind::Other, "other data"},
        {bytesOf("\x89PN"), PayloadKind::Other, "other data"},
        {bytesOf("ANI"), PayloadKind::Other, "other data"},
        {{}, PayloadKind::Other, "other data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.head.begin(), c.head.end()));
        EXPECT_EQ(payloadKindOf(c.head), c.kind);
        EXPECT_EQ(describe(payloadKindOf(c.head)), c.said);
    }
}

// The ending must be the last thing in the name and must include its dot, which is why "ani" alone
// and "boot.ani.bak" do not count.
TEST(Payload, NamesAreMatchedWithoutCase) {
    EXPECT_TRUE(namedAni("res/boot.ani"));
    EXPECT_TRUE(namedAni("BOOT.ANI"));
    EXPECT_FALSE(namedAni("boot.ani.bak"));
    EXPECT_FALSE(namedAni("ani"));
    EXPECT_TRUE(namedBmp("logo.Bmp"));
    EXPECT_FALSE(namedBmp("logo.bmp2"));
}

// A 54-byte BMP header (a 40-byte info header) with a file size field of 0, the pixels at
// `pixelOffset`.
Bytes bmpOf(std::int32_t width, std::int32_t height, std::uint16_t depth,
            std::uint32_t compression = 0, std::uint32_t imageSize = 0,
            std::uint32_t pixelOffset = 54) {
    Bytes bytes = bmpHeader(0);
    putLe32(bytes, 10, pixelOffset);
    putLe32(bytes, 18, static_cast<std::uint32_t>(width));
    putLe32(bytes, 22, static_cast<std::uint32_t>(height));
    // Only the low byte of the 16-bit depth is set; byte 29 stays 0, which is enough for depths
    // below 256.
    bytes[28] = static_cast<std::uint8_t>(depth);
    putLe32(bytes, 30, compression);
    putLe32(bytes, 34, imageSize);
    return bytes;
}

Bytes cutTo(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The head and the length are separate arguments, so 54 bytes of header can stand for a file of
// any length and no pixels are needed. The last row may lack its padding: 3 × 2 at 24 bits needs
// 54 + 12 + 9 = 75 bytes, so 75 is whole and 74 is not.
TEST(Payload, ABmpIsWholeWhenItsPixelArrayFitsInItsData) {
    const std::string rows = "its pixels (2 rows of 12 bytes from byte 54) do not fit in its ";
    const struct {
        const char* what;
        Bytes head;
        std::uint64_t length;
        std::string reason;  // empty: whole
    } cases[] = {
        // 3 pixels of 24 bits: rows of 9 bytes, padded to 12.
        {"every row padded", bmpOf(3, 2, 24), 78, ""},
        {"the last row's padding missing", bmpOf(3, 2, 24), 75, ""},
        {"more after the pixels", bmpOf(3, -2, 24), 1000, ""},
        {"a byte of the last row missing", bmpOf(3, 2, 24), 74, rows + "74 bytes"},
        {"a row missing", bmpOf(3, 2, 24), 66, rows + "66 bytes"},
        {"no width", bmpOf(0, 2, 24), 78, "its width, height or bit depth is 0 (0 × 2, 24 bits)"},
        {"no height", bmpOf(3, 0, 24), 78, "its width, height or bit depth is 0 (3 × 0, 24 bits)"},
        {"no depth", bmpOf(3, 2, 0), 78, "its width, height or bit depth is 0 (3 × 2, 0 bits)"},
        {"a negative width", bmpOf(-3, 2, 24), 78, "its width is negative (-3)"},
        {"pixels inside the headers", bmpOf(3, 2, 24, 0, 0, 40), 78,
         "its pixels would start at byte 40, inside its headers"},
        {"sizes beyond any file", bmpOf(0x7fffffff, 0x7fffffff, 32), 100,
         "its pixels (2147483647 rows of 8589934588 bytes from byte 54) do not fit in its 100 "
         "bytes"},
        {"RLE8 pixels that fit", bmpOf(3, 2, 8, 1, 10), 64, ""},
        {"RLE8 pixels cut short", bmpOf(3, 2, 8, 1, 10), 63,
         "its compressed pixels (10 bytes from byte 54) do not fit in its 63 bytes"},
        // OS/2's core header: 320 × 240 at 24 bits, rows of 960 bytes from byte 26.
        {"a core header", bmpHeader(0, 12), 26 + 240 * 960, ""},
        {"a core header cut short", bmpHeader(0, 12), 26 + 240 * 960 - 1,
         "its pixels (240 rows of 960 bytes from byte 26) do not fit in its 230425 bytes"},
        {"a header cut short", cutTo(bmpOf(3, 2, 24), 30), 78, "its header is cut short"},
        {"a PNG", bytesOf("\x89PNG\r\n\x1a\n"), 8, "not a BMP picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pictures::BmpVerdict verdict = pictures::bmpWhole(c.head, c.length);
        EXPECT_EQ(verdict.whole, c.reason.empty());
        EXPECT_EQ(verdict.reason, c.reason);
    }
    // 16-bit rows of 320 pixels take 640 bytes, and 54 + 240 × 640 = 153,654. The header stores
    // the height as -240, but the shape is told as 240.
    const pictures::BmpVerdict shape = pictures::bmpWhole(bmpHeader(0), 153'654);
    EXPECT_TRUE(shape.whole) << shape.reason;
    EXPECT_EQ(describeShape(shape), "320 × 240, 16 bits");
}

// Too many frames are as wrong as too few, and an animation of 0 frames that announces 0 is whole.
// The text is empty exactly for the whole ones.
TEST(Payload, AWholeAnimationHasExactlyTheAnnouncedFrames) {
    const struct {
        Bytes data;
        bool whole;
        std::string found;
    } cases[] = {
        {animation(2, 2), true, ""},
        {animation(0, 0), true, ""},
        {animation(3, 2), false, "2 whole frames of 3"},
        {animation(1, 2), false, "2 whole frames of 1"},
        {animation(2, 1), false, "1 whole frame of 2"},
    };
    for (const auto& c : cases) {
        const ani1::MemorySource source(c.data);
        const Ani1Verdict verdict = judgeAni1(source);
        EXPECT_EQ(verdict.whole, c.whole) << c.found;
        EXPECT_EQ(verdict.found, c.found);
    }

    // A frame record is 153,616 bytes, so with one byte gone the 153,615 left count as a rest and
    // not as a frame.
    Bytes cut = animation(1, 1);
    cut.resize(cut.size() - 1);
    EXPECT_EQ(judgeAni1(ani1::MemorySource(cut)).found,
              "0 whole frames of 1, then 153,615 bytes of a frame cut short");

    Bytes narrow = animation(1, 1);
    putLe32(narrow, ani1::kWidthOffset, 128);
    EXPECT_EQ(judgeAni1(ani1::MemorySource(narrow)).found, "width 128, not 320");

    // The length and the frame count are right here; one wrong word inside the frame record is
    // enough to refuse the animation.
    Bytes badFrame = animation(1, 1);
    putLe32(badFrame, ani1::kHeaderSize + ani1::kFrameWord12Offset, 7);
    EXPECT_FALSE(judgeAni1(ani1::MemorySource(badFrame)).whole);
}

}  // namespace
}  // namespace hxf
