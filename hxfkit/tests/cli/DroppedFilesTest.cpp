// What Explorer passes hxfkit.exe for files dropped on it: paths of existing files alone,
// none a verb. Anything else is a command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "TestSupport.h"

namespace hxf {
namespace {

TEST(DroppedFiles, AreExistingFilesOnlyAndNoVerb) {
    const test::TempDir dir;
    test::writeFile(dir / "a.hxf", "");
    test::writeFile(dir / "notes.txt", "x");
    std::filesystem::create_directory(test::pathOf(dir / "folder"));
    // A file named like a verb, in the current folder: the verb wins.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    test::writeFile("list", "");
    struct Case {
        std::vector<std::string> args;
        bool dropped;
    };
    const Case cases[] = {
        {{dir / "a.hxf"}, true},
        {{dir / "a.hxf", dir / "notes.txt"}, true},
        {{"a.hxf"}, true},
        {{}, false},
        {{dir / "a.hxf", dir / "missing.hxf"}, false},
        {{dir / "folder"}, false},
        {{dir / "a.hxf", dir / "folder"}, false},
        {{"list"}, false},
        {{"list", dir / "a.hxf"}, false},
        {{"--version"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(areOnlyFiles(c.args), c.dropped);
    }
    std::filesystem::current_path(before);
}

}  // namespace
}  // namespace hxf
