// What reelforge tells from a file's bytes alone: a video.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "VideoSignature.h"

namespace reelforge {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A std::string carries its own length, so zero bytes inside a head reach looksLikeVideo too.
Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(VideoSignature, VideosAreToldByTheirFirstBytes) {
    // The lengths are given because a bare literal would end at its first zero byte, leaving the
    // first head empty. The literals are split because \x18 followed by f would read as one longer
    // hex escape. Both RIFF heads share their first eight bytes, so only AVI or WEBP after them
    // decides.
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
