// Whole or cut on the bytes alone: for each format with a rule, a small file made here,
// whole, cut at chosen bytes and damaged at chosen bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "pictures/Whole.h"
#include "sys/File.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

void le16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void le32(Bytes& b, std::uint32_t v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}
void be32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}
void text(Bytes& b, const std::string& t) {
    b.insert(b.end(), t.begin(), t.end());
}
Bytes first(const Bytes& b, std::size_t n) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}
Bytes with(Bytes b, std::size_t at, std::uint8_t value) {
    b.at(at) = value;
    return b;
}

// 3 × 2 pixels of 24 bits: rows of 9 bytes padded to 12, the pixels from byte 54.
Bytes bmp(std::int32_t width = 3, std::int32_t height = 2) {
    Bytes b;
    text(b, "BM");
    le32(b, 0);
    le32(b, 0);
    le32(b, 54);
    le32(b, 40);
    le32(b, static_cast<std::uint32_t>(width));
    le32(b, static_cast<std::uint32_t>(height));
    le16(b, 1);
    le16(b, 24);
    for (int k = 0; k < 6; ++k) {
        le32(b, 0);
    }
    b.resize(54 + 12 * 2, 0x7F);
    return b;
}

// Header, screen of 1 × 1 with a global table of 2 colours, a comment extension, one image
// with a local table of 2 colours, the trailer.
Bytes gif() {
    const std::string s =
        std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) +
        std::string("\xFF\xFF\xFF\x00\x00\x00", 6) + std::string("\x21\xFE\x02hi\x00", 6) +
        std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x80", 10) +
        std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + std::string("\x02\x02\x44\x01\x00\x3B", 6);
    return Bytes(s.begin(), s.end());
}

// Start, an APP0 segment, a start of scan, entropy-coded data with a stuffed 0xFF and a
// restart marker, the end marker.
Bytes jpeg() {
    const std::string s = std::string("\xFF\xD8", 2) + std::string("\xFF\xE0\x00\x07JFIF\x00", 9) +
                          std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) +
                          std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7) +
                          std::string("\xFF\xD9", 2);
    return Bytes(s.begin(), s.end());
}

// The CRC-32 of PNG, bit by bit (the walker has a table of its own).
std::uint32_t crcOf(const Bytes& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        c ^= byte;
        for (int k = 0; k < 8; ++k) {
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
    }
    return ~c;
}

void chunk(Bytes& b, const std::string& type, const Bytes& data) {
    be32(b, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    b.insert(b.end(), typed.begin(), typed.end());
    be32(b, crcOf(typed));
}

// Signature (8), IHDR at 8 (25 bytes), IDAT at 33 (17), IEND at 50 (12).
Bytes png() {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(b, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0});
    chunk(b, "IDAT", {1, 2, 3, 4, 5});
    // IEND with its well-known CRC, written out.
    const Bytes end{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    b.insert(b.end(), end.begin(), end.end());
    return b;
}

// Little-endian: header, IFD at 8 with StripOffsets and StripByteCounts of 2 strips each
// (their tables at 38 and 46), the strips at 54 (4 bytes) and 58 (6 bytes). The next IFD
// offset (at 34) is `next`.
Bytes tiff(std::uint32_t next = 0) {
    Bytes b{'I', 'I', 42, 0};
    le32(b, 8);
    le16(b, 2);
    for (const auto& [tag, at] : {std::pair{273u, 38u}, std::pair{279u, 46u}}) {
        le16(b, tag);
        le16(b, 4);
        le32(b, 2);
        le32(b, at);
    }
    le32(b, next);
    le32(b, 54);
    le32(b, 58);
    le32(b, 4);
    le32(b, 6);
    b.resize(64, 0x55);
    return b;
}

// One IFD whose strip offsets and strip byte counts are one table of 16 zeros at 38: each
// strip is inside the file, but the walk would read more than the file holds.
Bytes overlaidTiff() {
    Bytes b{'I', 'I', 42, 0};
    le32(b, 8);
    le16(b, 2);
    for (const std::uint32_t tag : {273u, 279u}) {
        le16(b, tag);
        le16(b, 4);
        le32(b, 16);
        le32(b, 38);
    }
    le32(b, 0);
    b.resize(38 + 64, 0);
    return b;
}

// RIFF of 20 bytes after its length field's end: "WEBP" and a chunk of 8 bytes of data.
Bytes webp() {
    Bytes b;
    text(b, "RIFF");
    le32(b, 20);
    text(b, "WEBPVP8L");
    le32(b, 8);
    b.resize(28, 0x2F);
    return b;
}

// Two images: 10 bytes at 38, 6 bytes at 48.
Bytes ico(std::uint16_t type = 1) {
    Bytes b;
    le16(b, 0);
    le16(b, type);
    le16(b, 2);
    for (const auto& [size, at] : {std::pair{10u, 38u}, std::pair{6u, 48u}}) {
        le32(b, 0x00000101);  // 1 × 1, no palette
        le32(b, 0x00200001);  // planes, bits
        le32(b, size);
        le32(b, at);
    }
    b.resize(54, 0x11);
    return b;
}

struct Case {
    const char* what;
    CheckedFormat format;
    Bytes bytes;
    std::string reason;  // "" for whole
};

TEST(Wholeness, EachFormatIsJudgedWholeCutOrDamagedOnItsBytes) {
    const std::string gifCut = "the GIF data ends before its trailer";
    const std::string jpegCut = "the JPEG data ends before its end marker";
    const std::string webpCut = "the WebP data ends before its RIFF length";
    const std::string pngCut = "the PNG data is cut short or damaged (";
    const Case cases[] = {
        {"BMP whole", CheckedFormat::Bmp, bmp(), ""},
        {"BMP without its last row's padding", CheckedFormat::Bmp, first(bmp(), 54 + 12 + 9), ""},
        {"BMP cut in its last row", CheckedFormat::Bmp, first(bmp(), 54 + 12 + 8),
         "the BMP pixel data end before row 2"},
        {"BMP cut in its first row", CheckedFormat::Bmp, first(bmp(), 60),
         "the BMP pixel data end before row 1"},
        {"BMP cut in its header", CheckedFormat::Bmp, first(bmp(), 30),
         "the BMP data is damaged or cut short (its header is cut short)"},
        {"BMP of width 0", CheckedFormat::Bmp, bmp(0, 2),
         "the BMP data is damaged or cut short (its width, height or bit depth is 0 (0 × 2, 24 "
         "bits))"},
        {"GIF whole", CheckedFormat::Gif, gif(), ""},
        {"GIF cut in its screen", CheckedFormat::Gif, first(gif(), 10), gifCut},
        {"GIF cut in its image data", CheckedFormat::Gif, first(gif(), 38), gifCut},
        {"GIF without its trailer", CheckedFormat::Gif, first(gif(), gif().size() - 1), gifCut},
        {"GIF with a block of unknown kind", CheckedFormat::Gif, with(gif(), 19, 0x99),
         "the GIF data has a block of unknown kind at byte 19"},
        {"GIF without its signature", CheckedFormat::Gif, with(gif(), 4, '8'),
         "the GIF data does not begin with GIF87a or GIF89a"},
        {"JPEG whole", CheckedFormat::Jpeg, jpeg(), ""},
        {"JPEG cut in a segment", CheckedFormat::Jpeg, first(jpeg(), 8), jpegCut},
        {"JPEG cut in its scan", CheckedFormat::Jpeg, first(jpeg(), 25), jpegCut},
        {"JPEG cut inside its end marker", CheckedFormat::Jpeg, first(jpeg(), jpeg().size() - 1),
         jpegCut},
        {"JPEG with a segment too short for its length", CheckedFormat::Jpeg, with(jpeg(), 5, 1),
         "the JPEG data is damaged (the segment at byte 2 is 1 bytes long)"},
        {"PNG whole", CheckedFormat::Png, png(), ""},
        {"PNG cut in IDAT", CheckedFormat::Png, first(png(), 44),
         pngCut + "chunk IDAT at byte 33: its 5 bytes of data run past the end of the file)"},
        {"PNG without IEND", CheckedFormat::Png, first(png(), 50),
         pngCut + "it ends at byte 50, before an IEND chunk)"},
        {"PNG cut in a chunk's header", CheckedFormat::Png, first(png(), 54),
         pngCut + "chunk at byte 50: its header is cut short)"},
        {"PNG with a wrong CRC", CheckedFormat::Png, with(png(), 43, 9),
         pngCut + "chunk IDAT at byte 33: its CRC is wrong)"},
        {"PNG with a wrong IEND CRC", CheckedFormat::Png, with(png(), 61, 0),
         pngCut + "chunk IEND at byte 50: its CRC is wrong)"},
        {"PNG with a length over 2^31 - 1", CheckedFormat::Png, with(png(), 33, 0x80),
         pngCut + "chunk IDAT at byte 33: its length 2147483653 is over 2,147,483,647)"},
        {"TIFF whole", CheckedFormat::Tiff, tiff(), ""},
        {"TIFF cut in its last strip", CheckedFormat::Tiff, first(tiff(), 63),
         "a strip of the TIFF data lies outside the file"},
        {"TIFF cut in its IFD", CheckedFormat::Tiff, first(tiff(), 20),
         "the TIFF data is damaged or cut short (its IFD at byte 8 lies outside the file)"},
        {"TIFF with a strip offset past the end", CheckedFormat::Tiff, with(tiff(), 42, 0x70),
         "a strip of the TIFF data lies outside the file"},
        {"TIFF whose IFD chain returns to itself", CheckedFormat::Tiff, tiff(8),
         "the TIFF data is damaged or cut short (its chain of IFDs returns to byte 8)"},
        {"TIFF whose tables lie over each other", CheckedFormat::Tiff, overlaidTiff(),
         "the TIFF data is damaged or cut short (its IFDs or tables are laid over each other)"},
        {"WebP whole", CheckedFormat::Webp, webp(), ""},
        {"WebP cut", CheckedFormat::Webp, first(webp(), 27), webpCut},
        {"WebP cut in its header", CheckedFormat::Webp, first(webp(), 6), webpCut},
        {"ICO whole", CheckedFormat::Ico, ico(), ""},
        {"ICO cut in its last image", CheckedFormat::Ico, first(ico(), 53),
         "the ICO data of image 2 of 2 lies outside the file"},
        {"CUR cut in its directory", CheckedFormat::Ico, first(ico(2), 30),
         "the CUR data is cut short (its directory of 2 images lies outside the file)"},
        {"ICO with an image offset past the end", CheckedFormat::Ico, with(ico(), 20, 0xF0),
         "the ICO data of image 1 of 2 lies outside the file"},
    };
    const Bytes tail{'t', 'a', 'i', 'l', 0xFF, 0xD8};
    // Bytes after a TIFF whose tables lie over each other do not make it whole.
    Bytes padded = overlaidTiff();
    padded.resize(4096, 0);
    EXPECT_FALSE(tiffWholeness(SpanBytes(padded)).whole);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Wholeness verdict = wholenessOf(c.format, SpanBytes(c.bytes));
        EXPECT_EQ(verdict.reason, c.reason);
        EXPECT_EQ(verdict.whole, c.reason.empty());
        if (verdict.whole) {
            // It ends at its last byte (a BMP's before its last row's padding), and bytes after
            // it are accepted.
            const std::size_t end = c.format == CheckedFormat::Bmp ? 54 + 12 + 9 : c.bytes.size();
            EXPECT_EQ(verdict.end, end);
            Bytes longer = c.bytes;
            longer.insert(longer.end(), tail.begin(), tail.end());
            const Wholeness followed = wholenessOf(c.format, SpanBytes(longer));
            EXPECT_TRUE(followed.whole) << followed.reason;
            EXPECT_EQ(followed.end, end);
        }
    }
}

TEST(Wholeness, EveryCutOfAWholePictureIsTold) {
    const std::pair<CheckedFormat, Bytes> pictures[] = {
        {CheckedFormat::Gif, gif()},   {CheckedFormat::Jpeg, jpeg()}, {CheckedFormat::Png, png()},
        {CheckedFormat::Tiff, tiff()}, {CheckedFormat::Webp, webp()}, {CheckedFormat::Ico, ico()},
    };
    for (const auto& [format, bytes] : pictures) {
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            const Wholeness verdict = wholenessOf(format, SpanBytes(first(bytes, size)));
            EXPECT_FALSE(verdict.whole) << static_cast<int>(format) << " cut to " << size;
            EXPECT_FALSE(verdict.reason.empty());
            if (format == CheckedFormat::Gif) {
                EXPECT_EQ(verdict.reason, "the GIF data ends before its trailer") << size;
            }
        }
    }
    // A BMP may lack its last row's padding, not one byte more.
    for (std::size_t size = 0; size < 54 + 12 + 9; ++size) {
        EXPECT_FALSE(bmpWholeness(SpanBytes(first(bmp(), size))).whole) << size;
    }
}

TEST(Wholeness, AFileIsReadWhereItLies) {
    const common::test::TempDir dir;
    const Bytes whole = png();
    common::test::writeBytes(dir.path() / "whole.png", whole);
    common::test::writeBytes(dir.path() / "cut.png", first(whole, 44));
    const sys::File wholeFile = sys::File::openRead(dir.file("whole.png"));
    const Wholeness verdict = pngWholeness(FileBytes(wholeFile));
    EXPECT_TRUE(verdict.whole) << verdict.reason;
    EXPECT_EQ(verdict.end, whole.size());
    const sys::File cutFile = sys::File::openRead(dir.file("cut.png"));
    EXPECT_EQ(pngWholeness(FileBytes(cutFile)).reason,
              "the PNG data is cut short or damaged (chunk IDAT at byte 33: its 5 bytes of data "
              "run past the end of the file)");
}

}  // namespace
}  // namespace pictures
