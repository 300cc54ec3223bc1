// The Windows build has no Qt pictures and no window: the modes that need them say so and
// end with the usage error's status, and --help tells it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Program.h"

namespace reelforge {
namespace {

TEST(PictureModesWindowsTest, SayTheyAreNotInThisBuild) {
    struct Case {
        std::vector<std::string> arguments;
        std::string line;
    };
    const Case cases[] = {
        {{"--extract", "boot.ani", "frames"},
         "reelforge: --extract is not in this Windows build yet\n"},
        {{"--sheet", "boot.ani", "sheet.png"},
         "reelforge: --sheet is not in this Windows build yet\n"},
        {{"--play", "--fps", "5", "boot.ani"},
         "reelforge: --play is not in this Windows build yet\n"},
        {{"--fit", "--fill", "out.ani", "photo.jpg"},
         "reelforge: --fit is not in this Windows build yet\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::ostringstream out;
        EXPECT_EQ(runProgram(c.arguments, out), 2);
        EXPECT_EQ(out.str(), c.line);
    }
}

TEST(PictureModesWindowsTest, HelpSaysWhichModesAreMissing) {
    std::ostringstream out;
    EXPECT_EQ(runProgram({"--help"}, out), 0);
    EXPECT_NE(out.str().find("--extract, --sheet, --play and --fit are not in this Windows build "
                             "yet."),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("Qt"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace reelforge
