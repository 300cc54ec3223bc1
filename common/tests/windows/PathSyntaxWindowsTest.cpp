// Paths as Windows writes them: '\' between folders, drive and share roots.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "sys/PathSyntax.h"

namespace sys {
namespace {

// Feeds literal paths and words to the path and quoting functions and compares the exact strings
// that come back. Only the last test depends on its surroundings: it builds its expectation from
// the process's current folder, so it holds wherever it is started.
TEST(PathSyntaxWindows, FoldersSplitAtTheLastBackslashOrColon) {
    const struct {
        std::string path;
        std::string folder;
    } cases[] = {
        {"C:\\fw\\image.hxf", "C:\\fw"},
        {"C:/fw/image.hxf", "C:\\fw"},
        {"C:\\image.hxf", "C:\\"},
        {"C:image.hxf", "C:"},
        {"\\\\server\\share\\image.hxf", "\\\\server\\share\\"},
        {"image.hxf", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
    }
    EXPECT_EQ(joinPath("C:\\fw", "out_hxf"), "C:\\fw\\out_hxf");
    // A drive root already ends in a separator, so joining must not add a second one.
    EXPECT_EQ(joinPath("C:\\", "out_hxf"), "C:\\out_hxf");
    EXPECT_EQ(joinPath("C:/fw", "in_hxf"), "C:\\fw\\in_hxf");
    EXPECT_TRUE(fileNamesAreWindows());
}

TEST(PathSyntaxWindows, ShellWordsAreQuotedForCmd) {
    EXPECT_EQ(shellWord("C:\\fw\\out_hxf"), "C:\\fw\\out_hxf");
    EXPECT_EQ(shellWord("C:\\My Files\\fw.hxf"), "\"C:\\My Files\\fw.hxf\"");
    // Unquoted, cmd would end the command at '&' and start another.
    EXPECT_EQ(shellWord("a&b"), "\"a&b\"");
    EXPECT_EQ(shellWord(""), "\"\"");
}

TEST(PathSyntaxWindows, AbsolutePathsStartAtTheCurrentFolder) {
    wchar_t here[MAX_PATH];
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, here), 0u);
    // One UTF-16 unit needs at most three bytes in UTF-8, so this always has room, terminator
    // included.
    char hereUtf8[4 * MAX_PATH];
    ASSERT_GT(
        ::WideCharToMultiByte(CP_UTF8, 0, here, -1, hereUtf8, sizeof hereUtf8, nullptr, nullptr),
        0);
    std::string expected = hereUtf8;
    // The current folder ends in '\' only when it is a root such as "C:\".
    if (expected.back() != '\\') {
        expected += '\\';
    }
    EXPECT_EQ(absolutePath("fw/image.hxf"), expected + "fw\\image.hxf");
    EXPECT_EQ(absolutePath("D:\\fw\\image.hxf"), "D:\\fw\\image.hxf");
}

}  // namespace
}  // namespace sys
