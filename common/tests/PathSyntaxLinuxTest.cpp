/*
 * Checks that POSIX paths are split, joined and made absolute as text, with the slash as the only
 * separator and the current folder put before a relative path.
 */
#include "sys/PathSyntax.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace sys {
namespace {

TEST(PathSyntax, PosixPathsUseSlashes) {
    struct Case {
        std::string path;
        std::string folder;
    };
    const Case cases[] = {
        {"/a/b/image.hxf", "/a/b"},
        {"/image.hxf", "/"},
        {"image.hxf", "."},
        {"a\\b", "."},  // a backslash is part of a POSIX file name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
    }
    EXPECT_EQ(joinPath("/", "out_hxf"), "/out_hxf");
    EXPECT_EQ(joinPath("/a", "out_hxf"), "/a/out_hxf");
    EXPECT_FALSE(fileNamesAreWindows());
}

TEST(PathSyntax, AbsolutePathsStartAtTheCurrentFolder) {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(absolutePath("fw.hxf"), std::string(here) + "/fw.hxf");
    // An absolute path comes back unchanged, ".." included: where "tmp" is a link, dropping it
    // could name another file.
    EXPECT_EQ(absolutePath("/tmp/../fw.hxf"), "/tmp/../fw.hxf");
}

}  // namespace
}  // namespace sys
