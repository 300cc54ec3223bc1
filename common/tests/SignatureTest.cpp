// What a file's first bytes alone tell: a picture's format, a video.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/Signature.h"
#include "pictures/VideoSignature.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(VideoSignature, VideosAreToldByTheirFirstBytes) {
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

// The formats with a cut check are told by their signature alone; a header that only
// resembles one is none of them.
TEST(SignatureFormat, TellsTheCheckedFormatsByTheirFirstBytes) {
    const std::string icon(
        "\0\0\1\0\1\0"  // an icon with one image
        "\x10\x10\0\0\1\0\x20\0"
        "\x68\x04\0\0\x16\0\0\0",
        22);
    const std::pair<std::string, std::optional<CheckedFormat>> cases[] = {
        {"\x89PNG\r\n\x1A\n", CheckedFormat::Png},
        {"\xFF\xD8\xFF\xE0", CheckedFormat::Jpeg},
        {"GIF87a", CheckedFormat::Gif},
        {"GIF89a", CheckedFormat::Gif},
        {"GIF90a", std::nullopt},
        {std::string("II*\0\x08\0\0\0", 8), CheckedFormat::Tiff},
        {std::string("MM\0*\0\0\0\x08", 8), CheckedFormat::Tiff},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), CheckedFormat::Webp},
        {std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18), CheckedFormat::Bmp},
        {std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x29\0\0\0", 18), std::nullopt},
        {icon, CheckedFormat::Ico},
        // A cursor's entry holds a hot spot where an icon's holds planes and depth.
        {std::string("\0\0\2\0\1\0\x20\x20\0\0\x05\0\x07\0\x30\x01\0\0\x16\0\0\0", 22),
         CheckedFormat::Ico},
        // A true-colour TGA begins 00 00 02 00 with no image count after it.
        {std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x40\x01\xF0\0\x18\x20\0\0\0\0", 22), std::nullopt},
        // An icon whose first image would start inside its directory.
        {icon.substr(0, 18) + std::string("\x08\0\0\0", 4), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [head, format] : cases) {
        EXPECT_EQ(signatureFormat(bytesOf(head)), format) << testing::PrintToString(head);
    }
}

}  // namespace
}  // namespace pictures
