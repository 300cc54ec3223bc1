// The loader on what only Linux makes here: a FIFO, read as a stream once its writer comes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>

#include "BmpFixture.h"
#include "BmpLoader.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

TEST(BmpLoaderLinuxTest, ReadsAPipe) {
    const test::TempDir dir;
    const test::TestPicture picture = test::patternPicture(320, 240, 5);
    const std::string fifo = dir.file("fifo.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { test::writeBytes(fifo, test::bmp24(picture)); });
    BmpLoader loader;
    const pictures::PictureView loaded = loader.load(fifo);
    writer.join();
    ASSERT_EQ(loaded.width, 320);
    ASSERT_EQ(loaded.height, 240);
    int wrong = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const test::Rgb colour = picture.at(x, y);
            wrong += loaded.row(y)[x] != pictures::rgbWord(colour.red, colour.green, colour.blue);
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace reelforge
