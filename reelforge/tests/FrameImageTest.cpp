// A picture written as a PNG file through the picture seam: its pixels come back from another
// reader, and a file that cannot be written leaves nothing behind.
#include "FrameImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EInOutError.h"
#include "PngPixels.h"
#include "TestFiles.h"
#include "pictures/Picture.h"
#include "pictures/PngEncoder.h"

namespace reelforge {
namespace {

TEST(FrameImageTest, WritesAPictureAsAPngOfItsPixels) {
    pictures::Picture picture(9, 4);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // With x up to 8 and y up to 3 the channels stay within 0 to 224, 0 to 188 and 189 to
            // 200, so no cast wraps, and no two pixels share a word. Swapped rows, columns or
            // channels therefore show up as differences.
            picture.row(y)[x] = pictures::rgbWord(static_cast<std::uint8_t>(x * 28),
                                                  static_cast<std::uint8_t>(y * 60 + x),
                                                  static_cast<std::uint8_t>(200 - x - y));
        }
    }
    const test::TempDir dir;
    const std::string path = dir.file("picture.png");
    writePng(picture.view(), path);

    const test::PngPixels decoded = test::decodePng(path);
    ASSERT_EQ(decoded.width, 9);
    ASSERT_EQ(decoded.height, 4);
    // Mismatches are counted so that a bad file gives one failure with a number, not up to 36
    // failures.
    int wrong = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 9; ++x) {
            wrong += decoded.at(x, y) != picture.row(y)[x] ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The listing also shows that no temporary file stays beside the finished picture.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"picture.png"});
}

TEST(FrameImageTest, APictureThatCannotBeWrittenLeavesNothing) {
    const test::TempDir dir;
    const pictures::Picture picture(3, 3);
    // The parent folder does not exist, and the empty listing below also requires that it was not
    // created.
    EXPECT_THROW(writePng(picture.view(), dir.file("missing/picture.png")), EInOutError);
    EXPECT_THROW(writePng(pictures::Picture().view(), dir.file("empty.png")),
                 pictures::PngEncodeError);
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace reelforge
