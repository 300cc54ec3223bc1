// The Windows build has no Qt pictures and no window: the modes that need them say so and
// end with the usage error's status, and --help tells it. --extract is in it, through the
// system's PNG encoder.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ExtractFixture.h"
#include "Program.h"

namespace reelforge {
namespace {

TEST(PictureModesWindowsTest, SayTheyAreNotInThisBuild) {
    struct Case {
        std::vector<std::string> arguments;
        std::string line;
    };
    const Case cases[] = {
        {{"--sheet", "boot.ani", "sheet.png"},
         "reelforge: --sheet is not in this Windows build yet\n"},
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
    EXPECT_NE(out.str().find("--sheet, --play and --fit are not in this Windows build yet."),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("--extract, --sheet"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("Qt"), std::string::npos) << out.str();
}

TEST_F(ExtractCommandTest, ExtractWritesEveryFrameThroughTheSystemsEncoder) {
    const std::vector<test::FrameWords> frames{test::patternFrame(3), test::filledFrame(0x0000)};
    const std::string folder = m_dir.file("frames");
    EXPECT_EQ(runProgram({"--extract", animation(test::animationBytes(frames)), folder}, m_out), 0);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(test::namesIn(test::pathOf(folder)), (Names{"frame_0001.png", "frame_0002.png"}));
    expectFrame(folder + "/frame_0001.png", frames[0]);
    expectFrame(folder + "/frame_0002.png", frames[1]);
}

}  // namespace
}  // namespace reelforge
