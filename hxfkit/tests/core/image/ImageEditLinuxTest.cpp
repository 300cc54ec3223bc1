// An edit's output elsewhere, with the image's own file spelt through links: hard and
// symbolic links are made here as only Linux can.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "hxf/image/ImageEdit.h"
#include "sys/Error.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;
using test::imageBody;
using test::imageWithHeader;
using test::readFile;
using test::writeFile;

TEST(ImageEdit, WritesTheNewImageElsewhereWhenAsked) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string bytes = imageWithHeader(imageBody({{"a", "1"}, {"sub\\b", "2"}}));
    writeFile(dir / "data", "new");
    const std::string replaced = imageWithHeader(imageBody({{"a", "new"}, {"sub\\b", "2"}}));
    writeFile(image, bytes);

    const EditResult result =
        editImage({EditKind::Replace, image, "a", dir / "data"}, {.output = dir / "new.hxf"});
    EXPECT_TRUE(readFile(image) == bytes);
    EXPECT_TRUE(readFile(dir / "new.hxf") == replaced);
    EXPECT_EQ(result.imageSize, static_cast<std::int64_t>(replaced.size()));
    // An existing file is replaced whole.
    editImage({EditKind::Remove, image, "a", ""}, {.output = dir / "new.hxf"});
    EXPECT_TRUE(readFile(dir / "new.hxf") == imageWithHeader(imageBody({{"sub\\b", "2"}})));

    // The image's own file, however its path is spelt, is refused before anything is written.
    fs::create_hard_link(image, dir / "hard.hxf");
    fs::create_symlink("fw.hxf", dir / "link.hxf");
    fs::create_directory_symlink(dir.path(), dir / "here");
    const std::vector<std::string> files = test::listFiles(dir.path());
    for (const std::string& output :
         {image, dir / "hard.hxf", dir / "link.hxf", dir / "here/fw.hxf", dir / "./fw.hxf"}) {
        SCOPED_TRACE(output);
        try {
            editImage({EditKind::Remove, image, "a", ""}, {.output = output});
            ADD_FAILURE() << "taken";
        } catch (const Refused& refused) {
            EXPECT_NE(std::string(refused.what()).find("the same file as " + image),
                      std::string::npos)
                << refused.what();
        }
        EXPECT_TRUE(readFile(image) == bytes);
        EXPECT_EQ(test::listFiles(dir.path()), files);
    }
    // A missing image writes nothing.
    EXPECT_THROW(
        editImage({EditKind::Remove, dir / "none.hxf", "a", ""}, {.output = dir / "x.hxf"}),
        sys::Error);
    EXPECT_FALSE(fs::exists(dir / "x.hxf"));
}
}  // namespace
}  // namespace hxf
