// The loader against BMP Suite, used where it lies: every good image decodes to the pixels
// ImageMagick gives; every questionable or bad one is refused or decoded without a crash,
// a hang or uninitialised pixels (the sanitizer build and valgrind see to the last part).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BmpLoader.h"
#include "ChildProcess.h"
#include "pictures/Picture.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;

const fs::path kSuite = REELFORGE_BMPSUITE_DIR;

std::vector<fs::path> imagesIn(const std::string& set) {
    std::vector<fs::path> images;
    for (const auto& entry : fs::directory_iterator(kSuite / set)) {
        if (entry.path().extension() == ".bmp") {
            images.push_back(entry.path());
        }
    }
    std::sort(images.begin(), images.end());
    return images;
}

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

// 16-bit images keep 5 or 6 bits of a channel; decoders widen them differently, so only
// those bits are compared.
using Bits = std::array<int, 3>;
const std::map<std::string, Bits> kFewerBits = {
    {"rgb16.bmp", {5, 5, 5}},
    {"rgb16bfdef.bmp", {5, 5, 5}},
    {"rgb16-565.bmp", {5, 6, 5}},
    {"rgb16-565pal.bmp", {5, 6, 5}},
};

class BmpSuiteTest : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(kSuite / "g")) {
            GTEST_SKIP() << "BMP Suite not found at " << kSuite
                         << " (configure with -DREELFORGE_BMPSUITE_DIR=...)";
        }
    }

    // Decoding is not enough for valgrind to look at every pixel: handing them to the kernel
    // makes it check each byte for being initialised.
    static void showToMemoryCheckers(const pictures::PictureView& picture) {
        const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (int y = 0; y < picture.height; ++y) {
            const auto bytes = static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t);
            EXPECT_EQ(::write(fd, picture.row(y), bytes), static_cast<ssize_t>(bytes));
        }
        ::close(fd);
    }

    // Loads every image of `set`; each must be refused or give a sane picture.
    void expectRefusedOrWhole(const std::string& set) {
        int decoded = 0;
        for (const fs::path& image : imagesIn(set)) {
            SCOPED_TRACE(image.filename().string());
            try {
                const pictures::PictureView picture = m_loader.load(image);
                EXPECT_GT(picture.width, 0);
                EXPECT_GT(picture.height, 0);
                EXPECT_GE(picture.stride, picture.width);
                showToMemoryCheckers(picture);
                ++decoded;
            } catch (const BitmapLoadError& error) {
                EXPECT_FALSE(error.reason().empty());
            }
        }
        std::cout << set << "/: " << decoded << " of " << imagesIn(set).size()
                  << " decoded, the rest refused\n";
    }

    BmpLoader m_loader;
};

TEST_F(BmpSuiteTest, GoodImagesDecodeToImageMagicksPixels) {
    const std::string convert = findOnPath("convert");
    if (convert.empty()) {
        GTEST_SKIP() << "ImageMagick's convert is not installed; it gives the expected pixels";
    }
    const std::vector<fs::path> images = imagesIn("g");
    ASSERT_EQ(images.size(), 27u);
    for (const fs::path& image : images) {
        const std::string name = image.filename();
        SCOPED_TRACE(name);
        const pictures::PictureView picture = m_loader.load(image);
        // ImageMagick exits with 1 on mere warnings while still writing the pixels.
        const std::string expected =
            test::runChild(convert, {image, "-depth", "8", "rgb:-"}).output;
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(picture.width * picture.height * 3));

        const Bits bits = kFewerBits.contains(name) ? kFewerBits.at(name) : Bits{8, 8, 8};
        int wrong = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t pixel = picture.row(y)[x];
                const std::uint8_t got[3] = {pictures::redOf(pixel), pictures::greenOf(pixel),
                                             pictures::blueOf(pixel)};
                for (int c = 0; c < 3; ++c) {
                    const auto want = static_cast<std::uint8_t>(
                        expected[static_cast<std::size_t>((y * picture.width + x) * 3 + c)]);
                    const int drop = 8 - bits[static_cast<std::size_t>(c)];
                    wrong += (got[c] >> drop) != (want >> drop) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(BmpSuiteTest, QuestionableImagesAreRefusedOrDecodedWhole) {
    expectRefusedOrWhole("q");
}

TEST_F(BmpSuiteTest, BadImagesAreRefusedOrDecodedWhole) {
    expectRefusedOrWhole("b");
}

TEST_F(BmpSuiteTest, RelatedFormatIsRefusedOrDecodedWhole) {
    expectRefusedOrWhole("x");
}

}  // namespace
}  // namespace reelforge
