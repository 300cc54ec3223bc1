// The loader's guards in the Windows build, where WIC decodes: a size told from the header
// alone, the picture cap, a cut file refused, a zero-byte file empty, pixels as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "BmpLoader.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder named after it, so tests with different names do not touch each other's
// files.
class BmpLoaderWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::temp_directory_path() / (std::string("reelforge-") + info->name());
        // Clears what an interrupted earlier run may have left, since TearDown would not have run
        // then.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = m_folder / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // flushed before the path is handed to the loader. Binary mode keeps Windows from turning
        // each 0x0A byte into two.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

private:
    fs::path m_folder;
};

TEST_F(BmpLoaderWindowsTest, DecodesTheFramesPixels) {
    const test::TestPicture picture = test::patternPicture(320, 240);
    const std::string path = write("frame.bmp", test::bmp24(picture));
    BmpLoader loader;
    loader.requireSize(320, 240);
    const pictures::PictureView loaded = loader.load(path);
    ASSERT_EQ(loaded.width, 320);
    ASSERT_EQ(loaded.height, 240);
    ASSERT_NE(loaded.pixels, nullptr);
    // Samples 35 rows and 64 columns, 2240 pixels in all. The steps 7 and 5 vary the position
    // within the rows' 4-byte groups.
    for (int y = 0; y < 240; y += 7) {
        for (int x = 0; x < 320; x += 5) {
            const test::Rgb colour = picture.at(x, y);
            // Compares the whole word, so the top byte must be 0xff as well: red 1, green 2, blue
            // 3 gives 0xff010203.
            EXPECT_EQ(loaded.row(y)[x], 0xff000000u | std::uint32_t{colour.red} << 16 |
                                            std::uint32_t{colour.green} << 8 | colour.blue);
        }
    }
}

TEST_F(BmpLoaderWindowsTest, GuardsBeforeAnyPixelIsDecoded) {
    // Headers of pictures whose pixels are not in the file at all.
    const auto headers = [](int width, int height) {
        return test::encodeBmpData(width, height, test::BmpFormat{}, {});
    };
    // 4096 x 4096 is within the limit, so null pixels can only come from the size differing from
    // the required one.
    const std::string otherSize = write("other.bmp", headers(4096, 4096));
    const std::string huge = write("huge.bmp", headers(8192, 4096));
    // Has the required size, so it passes that comparison and must fail on its absent pixels.
    const std::string cut = write("cut.bmp", headers(320, 240));
    const std::string empty = write("empty.bmp", {});

    BmpLoader loader;
    loader.requireSize(320, 240);
    const pictures::PictureView told = loader.load(otherSize);
    EXPECT_EQ(told.width, 4096);
    EXPECT_EQ(told.height, 4096);
    EXPECT_EQ(told.pixels, nullptr);
    EXPECT_THROW(loader.load(cut), BitmapLoadError);
    const pictures::PictureView nothing = loader.load(empty);
    EXPECT_EQ(nothing.width, 0);
    EXPECT_EQ(nothing.height, 0);

    // Without a required size the huge header is no longer answered by its size alone, so the
    // limit has to refuse it. At 4 bytes a pixel, 8192 x 4096 would take 128 MiB.
    BmpLoader anySize;
    try {
        anySize.load(huge);
        ADD_FAILURE() << "a picture of 128 MiB was loaded";
    } catch (const BitmapLoadError& error) {
        EXPECT_EQ(error.reason(), "picture beyond the size limit");
    }
    try {
        // The loader has just thrown and is used again: the cut file must get its own reason, not
        // the previous one.
        anySize.load(cut);
        ADD_FAILURE() << "a cut file was loaded";
    } catch (const BitmapLoadError& error) {
        EXPECT_EQ(error.reason(), "the pixel data end before the header says they do");
    }
}

}  // namespace
}  // namespace reelforge
