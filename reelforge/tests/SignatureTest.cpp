// What reelforge tells from a file's bytes alone: a GIF's blocks up to its trailer, a video.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GifBlocks.h"
#include "VideoSignature.h"

namespace reelforge {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies byte for byte, NULs included. A literal that holds \x00 must therefore come in as a
// std::string built with its length, or it would end at the first NUL.
Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Header, screen of 1 × 1 with a global table of 2 colours, a comment extension, one image
// with a local table of 2 colours, the trailer.
const Bytes kGif = bytesOf(
    std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) +
    std::string("\xFF\xFF\xFF\x00\x00\x00", 6) + std::string("\x21\xFE\x02hi\x00", 6) +
    std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x80", 10) +
    std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + std::string("\x02\x02\x44\x01\x00\x3B", 6));

TEST(GifBlocks, AWholeGifEndsAtItsTrailerWhateverFollows) {
    // kGif is 13 + 6 + 6 + 10 + 6 + 6 = 47 bytes, so `end` must be 47, one past the trailer, here
    // and again with three more bytes behind it.
    GifWalk walk = walkGif(kGif);
    EXPECT_TRUE(walk.whole) << walk.fault;
    EXPECT_EQ(walk.end, kGif.size());
    EXPECT_EQ(walk.images, 1u);
    Bytes longer = kGif;
    longer.insert(longer.end(), {'x', 'y', 0});
    walk = walkGif(longer);
    EXPECT_TRUE(walk.whole);
    EXPECT_EQ(walk.end, kGif.size());
}

TEST(GifBlocks, EveryCutBeforeTheTrailerIsTold) {
    // Sizes run from 0 to 46, the last lacking only the trailer. Below 6 bytes the signature
    // itself is cut, hence the other message.
    for (std::size_t size = 0; size < kGif.size(); ++size) {
        const GifWalk walk = walkGif(std::span(kGif).first(size));
        EXPECT_FALSE(walk.whole) << size;
        EXPECT_EQ(walk.fault,
                  size < 6 ? "does not begin with GIF87a or GIF89a" : "ends before its trailer")
            << size;
    }
    Bytes unknown = kGif;
    // Byte 19 follows the 13-byte header and the 6-byte table: it is the 0x21 that opens the
    // comment extension.
    unknown[19] = 0x99;
    EXPECT_EQ(walkGif(unknown).fault, "has a block of unknown kind at byte 19");
}

TEST(VideoSignature, VideosAreToldByTheirFirstBytes) {
    // Literals are split where a hex escape would swallow the next letter: \x18 before "ftyp"
    // would read as \x18f. The two RIFF cases share their first eight bytes, so only the form type
    // after them can tell AVI from WebP.
    const std::pair<std::string, bool> cases[] = {
        {std::string("\x00\x00\x00\x18"
                     "ftypmp42",
                     12),
         true},
        {std::string("\x00\x00\x00\x14"
                     "ftypqt  ",
                     12),
         true},
        {std::string("\x1A\x45\xDF\xA3\x9F\x42\x86\x81", 8), true},
        {std::string("RIFF\x10\x00\x00\x00"
                     "AVI LIST",
                     16),
         true},
        {std::string("RIFF\x10\x00\x00\x00"
                     "WEBPVP8 ",
                     16),
         false},
        {"GIF89a", false},
        {"ftyp", false},
        {"", false},
    };
    for (const auto& [head, video] : cases) {
        EXPECT_EQ(looksLikeVideo(bytesOf(head)), video) << testing::PrintToString(head);
    }
}

}  // namespace
}  // namespace reelforge
