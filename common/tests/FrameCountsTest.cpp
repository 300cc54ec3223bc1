// How many frames a file holds, read on its bytes: an animated PNG, a TIFF's pages, an MNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/FrameCounts.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Most significant byte first, as PNG and MNG store their numbers: 3 becomes 0, 0, 0, 3.
std::string be32(std::uint32_t value) {
    std::string bytes;
    for (const int shift : {24, 16, 8, 0}) {
        bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    return bytes;
}

// Lays out a chunk as length, type, data and four bytes for the CRC. The length counts the data
// alone, so an IHDR with 13 bytes of data takes 25 bytes in all.
std::string chunk(const std::string& type, const std::string& data) {
    // The CRC is not looked at here.
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + std::string(4, '\0');
}

TEST(PngFrameCount, IsTheAnimationControlsCountBeforeTheImageData) {
    const std::string signature("\x89PNG\r\n\x1A\n");
    const std::string header = chunk("IHDR", std::string(13, '\1'));
    // The frame count is the first of the two numbers in the data. The explicit length of 8 is
    // needed because the literal holds zero bytes, which would otherwise end the string at once.
    const std::string threeFrames = chunk("acTL", std::string("\0\0\0\3\0\0\0\0", 8));
    // The count holds only when acTL comes before IDAT. A count of zero, an acTL cut two bytes
    // into its data and a cut header all fall back to one frame.
    const std::pair<std::string, std::uint32_t> cases[] = {
        {signature + header + threeFrames + chunk("IDAT", "x"), 3},
        {signature + header + chunk("IDAT", "x") + threeFrames, 1},
        {signature + header + chunk("IDAT", "x") + chunk("IEND", ""), 1},
        {signature + header + chunk("acTL", std::string(8, '\0')), 1},
        {signature + header + threeFrames.substr(0, 10), 1},
        {signature + header.substr(0, 10), 1},
    };
    for (const auto& [png, frames] : cases) {
        const Bytes bytes = bytesOf(png);
        EXPECT_EQ(pngFrameCount(SpanBytes(bytes)), frames) << testing::PrintToString(png);
    }
}

TEST(MngFrameCount, CountsThePicturesUpToTheEnd) {
    const std::string signature("\x8AMNG\r\n\x1A\n");
    const std::string header = chunk("MHDR", std::string(28, '\0'));
    const std::string picture =
        chunk("IHDR", std::string(13, '\1')) + chunk("IDAT", "x") + chunk("IEND", "");
    // A JPEG picture inside an MNG opens with JHDR instead of IHDR and counts just the same.
    const std::string jpeg = chunk("JHDR", std::string(16, '\1')) + chunk("IEND", "");
    // Pictures after MEND do not count, nor does one cut inside its first chunk's type. A file
    // with no picture at all still gives 1, the least a count can be.
    const std::pair<std::string, std::uint32_t> cases[] = {
        {signature + header + picture + picture + jpeg + chunk("MEND", ""), 3},
        {signature + header + picture + chunk("MEND", "") + picture, 1},
        {signature + header + picture + picture.substr(0, 6), 1},
        {signature + header + chunk("MEND", ""), 1},
    };
    for (const auto& [mng, frames] : cases) {
        const Bytes bytes = bytesOf(mng);
        EXPECT_EQ(mngFrameCount(SpanBytes(bytes)), frames) << testing::PrintToString(mng);
    }
}

// A little-endian TIFF of IFDs with no entries, each linking to the one at `links[k]`.
std::string tiffChain(const std::vector<std::uint32_t>& links) {
    // The header gives 8 as the offset of the first IFD, which is where the loop below starts
    // writing.
    std::string file("II*\0\x08\0\0\0", 8);
    for (const std::uint32_t link : links) {
        // An entry count of zero, followed by the four-byte link, makes the six bytes of one IFD.
        file += std::string("\0\0", 2);
        for (const int shift : {0, 8, 16, 24}) {
            file += static_cast<char>((link >> shift) & 0xFF);
        }
    }
    return file;
}

TEST(TiffPageCount, CountsEachIfdOfTheChainOnce) {
    // The IFDs lie at 8, 14, 20, ...: six bytes each.
    const std::pair<std::string, std::uint32_t> cases[] = {
        {tiffChain({14, 20, 0}), 3},
        {tiffChain({0}), 1},
        {tiffChain({14, 8}), 2},     // back to the first
        {tiffChain({14, 14}), 2},    // to itself
        {tiffChain({14, 4000}), 2},  // past the end
        {tiffChain({14, 20, 0}).substr(0, 22), 2},
        {std::string("MM\0*\0\0\0\x08\0\0\0\0\0\0", 14), 1},
        {"II*", 1},
    };
    for (const auto& [tiff, pages] : cases) {
        const Bytes bytes = bytesOf(tiff);
        EXPECT_EQ(tiffPageCount(SpanBytes(bytes)), pages) << testing::PrintToString(tiff);
    }
}

}  // namespace
}  // namespace pictures
