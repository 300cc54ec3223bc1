#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "hxf/workbench/OpenImage.h"

namespace hxf::workbench {
namespace {

// The descriptors of this process that lead to `path`.
int descriptorsOf(const std::filesystem::path& path) {
    int count = 0;
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(descriptor, error);
        count += !error && target == path ? 1 : 0;
    }
    return count;
}

// Once open has returned, and after each page, no descriptor leads to the image.
TEST(WorkbenchOpenLinux, NoDescriptorOfTheImageStaysOpen) {
    test::TempDir dir;
    const std::string path = dir / "fw.hxf";
    test::writeFile(path, test::imageWithHeader(test::imageBody({{"a.txt", "hello"}})));
    const auto image = std::filesystem::canonical(path);
    OpenImage model(path);
    bool seenDuringOpen = false;
    ASSERT_TRUE(model
                    .open({},
                          [&] {
                              seenDuringOpen = seenDuringOpen || descriptorsOf(image) > 0;
                              return false;
                          })
                    .isDone());
    EXPECT_TRUE(seenDuringOpen);  // so that the count below can see one
    EXPECT_EQ(descriptorsOf(image), 0);
    EXPECT_EQ(model.readText(0, 0, 5).text, "hello");
    EXPECT_EQ(model.readHex(0, 0, 1).rows.size(), 1u);
    EXPECT_EQ(descriptorsOf(image), 0);
}

}  // namespace
}  // namespace hxf::workbench
