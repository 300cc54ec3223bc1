// The picture seam's format check, from bytes in memory: what reads as a picture is named by
// its content, whatever else is "".
#include "pictures/PictureFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "pictures/Picture.h"
#include "pictures/PngEncoder.h"

namespace reelforge {
namespace {

TEST(PictureFormatTest, NamesTheFormatOfWhatReadsAsAPicture) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string format;
    };
    const pictures::Picture black(4, 3);
    const std::vector<std::uint8_t> bmp =
        test::encodeBmp(3, 2, test::BmpFormat{}, std::vector<std::uint32_t>(6, 0));
    const Case cases[] = {
        {"BMP", bmp, "bmp"},
        // The first bytes of a BMP are enough: a format is told by the file's start.
        {"start of a BMP", std::vector<std::uint8_t>(bmp.begin(), bmp.begin() + 54), "bmp"},
        {"PNG", pictures::encodePng(black.view()), "png"},
        // The smallest whole GIF: one pixel of a two-colour palette.
        {"GIF",
         {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    0,    0, 255, 255,
          255, ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0, ';'},
         "gif"},
        {"an animation", {'A', 'N', 'I', '1', 0, 0, 0, 0}, ""},
        {"text", {'f', 'r', 'a', 'm', 'e', 's', '\n'}, ""},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictures::pictureFormatOf(c.bytes), c.format);
    }
}

}  // namespace
}  // namespace reelforge
