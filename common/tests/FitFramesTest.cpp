// --fit's pipeline as both builds run it: the files a folder gives and the lines about those
// left out, the lines of inputs that give no frame, and the frames written. The pictures are
// made here (PNG by the seam's own encoder, the rest byte by byte), so the same files reach
// each platform's decoders.
#include "pictures/FitFrames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "pictures/PngEncoder.h"
#include "pictures/ReadableFormats.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;
using common::test::TempDir;
using common::test::writeBytes;

void le(Bytes& bytes, std::uint32_t value, int count) {
    for (int k = 0; k < count; ++k) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    }
}

Bytes png(int width, int height, std::uint32_t colour) {
    Picture picture(width, height);
    std::fill(picture.words().begin(), picture.words().end(), colour);
    return encodePng(picture.view());
}

// A 24-bit BMP of one colour, rows bottom up, each padded to 4 bytes.
Bytes bmp(int width, int height, std::uint32_t colour) {
    const std::uint32_t row = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = row * static_cast<std::uint32_t>(height);
    Bytes b{'B', 'M'};
    le(b, 54 + pixels, 4);
    le(b, 0, 4);
    le(b, 54, 4);
    le(b, 40, 4);
    le(b, static_cast<std::uint32_t>(width), 4);
    le(b, static_cast<std::uint32_t>(height), 4);
    le(b, 1, 2);
    le(b, 24, 2);
    for (int k = 0; k < 6; ++k) {
        le(b, 0, 4);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            b.push_back(blueOf(colour));
            b.push_back(greenOf(colour));
            b.push_back(redOf(colour));
        }
        b.resize(b.size() + row - static_cast<std::uint32_t>(width) * 3);
    }
    return b;
}

// A GIF of `frames` full frames of 2 × 2, frame k in colour k of a four-colour palette.
Bytes gif(int frames) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0};
    for (const std::uint32_t colour : {0xff0000u, 0x00ff00u, 0x0000ffu, 0xffffffu}) {
        b.push_back(static_cast<std::uint8_t>(colour >> 16));
        b.push_back(static_cast<std::uint8_t>(colour >> 8));
        b.push_back(static_cast<std::uint8_t>(colour));
    }
    for (int k = 0; k < frames; ++k) {
        const Bytes image{0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0};
        b.insert(b.end(), image.begin(), image.end());
        // LZW with codes of 3 bits: a clear code (4) before each of the four pixels, so that
        // the table never grows past them and the codes stay 3 bits wide, then the end (5).
        const auto index = static_cast<std::uint32_t>(k % 4);
        std::uint32_t codes = 0;
        int bits = 0;
        for (int pixel = 0; pixel < 4; ++pixel) {
            codes |= (4u | index << 3) << bits;
            bits += 6;
        }
        codes |= 5u << bits;
        b.push_back(2);  // the minimum code size
        b.push_back(4);  // one block of 4 bytes: 27 bits
        le(b, codes, 4);
        b.push_back(0);
    }
    b.push_back(0x3B);
    return b;
}

// An uncompressed RGB TIFF of `width` × `height` whose one strip holds 12 bytes.
Bytes tiff(std::uint32_t width, std::uint32_t height) {
    Bytes b{'I', 'I', 42, 0, 8, 0, 0, 0};
    // The IFD ends at 8 + 2 + 9 × 12 + 4 = 122; the bits per sample follow, the strip at 128.
    const std::uint32_t entries[][4] = {{256, 3, 1, width}, {257, 3, 1, height}, {258, 3, 3, 122},
                                        {259, 3, 1, 1},     {262, 3, 1, 2},      {273, 4, 1, 128},
                                        {277, 3, 1, 3},     {278, 3, 1, 2},      {279, 4, 1, 12}};
    le(b, 9, 2);
    for (const auto& entry : entries) {
        le(b, entry[0], 2);
        le(b, entry[1], 2);
        le(b, entry[2], 4);
        le(b, entry[3], 4);
    }
    le(b, 0, 4);
    for (int k = 0; k < 3; ++k) {
        le(b, 8, 2);
    }
    b.resize(b.size() + 12, 0xFF);
    return b;
}

Bytes firstBytes(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

std::string advice() {
    return "; --fit reads " + readableFormats() + " pictures and folders of them";
}

// The ANI1 file's bytes, as written.
class Bytesink final : public ani1::ByteSink {
public:
    void write(std::span<const std::uint8_t> bytes) override {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

std::uint16_t wordAt(const Bytes& file, std::size_t frame, int x, int y) {
    const std::size_t at = ani1::kHeaderSize + frame * ani1::kFrameRecordSize +
                           ani1::kFrameHeaderSize + 2 * static_cast<std::size_t>(y * 320 + x);
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

const auto kNoStop = [] {};

TEST(FitFrames, AFolderGivesItsPicturesInTheFileManagersOrderAndSaysWhatItLeavesOut) {
    TempDir dir;
    const std::string folder = dir.file("frames");
    std::filesystem::create_directory(common::test::pathOf(folder));
    writeBytes(common::test::pathOf(folder + "/f_10.png"), png(4, 3, 0xff0000ffu));
    writeBytes(common::test::pathOf(folder + "/F_3.bmp"), bmp(4, 3, 0xff00ff00u));
    writeBytes(common::test::pathOf(folder + "/f_2.png"), png(4, 3, 0xffff0000u));
    writeBytes(common::test::pathOf(folder + "/notes.txt"), {'n', 'o', 't', 'e'});
    writeBytes(common::test::pathOf(folder + "/.hidden.png"), png(4, 3, 0xffffffffu));
    std::vector<std::string> leftOut;
    const FitInputs inputs =
        fitInputs({folder}, [&leftOut](const std::string& line) { leftOut.push_back(line); });
    EXPECT_EQ(inputs.files, (std::vector<std::string>{folder + "/f_2.png", folder + "/F_3.bmp",
                                                      folder + "/f_10.png"}));
    EXPECT_EQ(leftOut, std::vector<std::string>{"Leaving out " + folder +
                                                "/notes.txt: not a picture" + advice()});
    ASSERT_EQ(inputs.folders.size(), 1u);
    EXPECT_EQ(
        fitSummaryLine("out.ani", {3, false}, inputs.folders),
        "Wrote 3 frames, 460,880 bytes, to out.ani; from " + folder + ": f_2.png to f_10.png");

    FitFrames frames(inputs.files, {});
    ASSERT_EQ(frames.count({}, kNoStop), std::nullopt);
    Bytesink sink;
    ani1::Ani1Writer writer(sink);
    ASSERT_EQ(frames.write(writer, kNoStop), std::nullopt);
    ASSERT_EQ(sink.bytes().size(), ani1::kHeaderSize + 3 * ani1::kFrameRecordSize);
    // Flat colours stay exactly themselves whatever the scaling.
    EXPECT_EQ(wordAt(sink.bytes(), 0, 160, 120), 0xF800);
    EXPECT_EQ(wordAt(sink.bytes(), 1, 160, 120), 0x07E0);
    EXPECT_EQ(wordAt(sink.bytes(), 2, 160, 120), 0x001F);
}

TEST(FitFrames, EveryFrameOfAnAnimationIsCountedAndWritten) {
    TempDir dir;
    const std::string animation = dir.file("three.gif");
    writeBytes(common::test::pathOf(animation), gif(3));
    FitFrames frames({animation}, {});
    ASSERT_EQ(frames.count({}, kNoStop), std::nullopt);
    EXPECT_EQ(frames.counted().frames, 3u);
    EXPECT_TRUE(frames.counted().delaysDropped);
    Bytesink sink;
    ani1::Ani1Writer writer(sink);
    ASSERT_EQ(frames.write(writer, kNoStop), std::nullopt);
    const std::uint16_t expected[] = {0xF800, 0x07E0, 0x001F};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(wordAt(sink.bytes(), k, 160, 120), expected[k]) << "frame " << k + 1;
    }
}

TEST(FitFrames, AnInputThatGivesNoFrameFailsTheRunWithItsLine) {
    TempDir dir;
    const Bytes picture = bmp(5, 4, 0xff808080u);  // rows of 16 bytes from byte 54
    const Bytes whole = png(6, 6, 0xff123456u);
    struct Case {
        std::string name;
        Bytes bytes;
        std::string reason;
        bool advised;
    };
    const Case cases[] = {
        {"cut.bmp", firstBytes(picture, 54 + 2 * 16 + 3), "the BMP pixel data end before row 3",
         true},
        {"cut.png", firstBytes(whole, whole.size() - 12), "", true},
        {"cut.gif", firstBytes(gif(2), gif(2).size() - 1), "the GIF data ends before its trailer",
         true},
        {"cut.tif", firstBytes(tiff(2, 2), tiff(2, 2).size() - 1),
         "a strip of the TIFF data lies outside the file", true},
        {"huge.tif", tiff(60000, 60000),
         "a TIFF of 60000 × 60000 pixels is more than --fit reads (64 Mpixel)", false},
        {"empty.png", {}, "an empty file, not a picture", true},
        {"notes.txt", {'n', 'o', 't', 'e'}, "not a picture", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        writeBytes(common::test::pathOf(path), c.bytes);
        FitFrames frames({path}, {});
        const std::optional<std::string> line = frames.count({}, kNoStop);
        ASSERT_TRUE(line.has_value());
        if (c.reason.empty()) {
            EXPECT_TRUE(line->starts_with("Cannot use " + path +
                                          ": the PNG data is cut short or damaged ("))
                << *line;
            continue;
        }
        EXPECT_EQ(*line, "Cannot use " + path + ": " + c.reason + (c.advised ? advice() : ""));
    }
}

}  // namespace
}  // namespace pictures
