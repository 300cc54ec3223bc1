// --extract in the Windows build, through the system's PNG encoder.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ExtractFixture.h"
#include "Program.h"

namespace reelforge {
namespace {

TEST_F(ExtractCommandTest, ExtractWritesEveryFrameThroughTheSystemsEncoder) {
    // One patterned and one black frame: they differ, so the checks below notice frames written in
    // the wrong order.
    const std::vector<test::FrameWords> frames{test::patternFrame(3), test::filledFrame(0x0000)};
    const std::string folder = m_dir.file("frames");
    // Goes through runProgram rather than extractFrames, so the reading of the --extract arguments
    // is covered as well as the encoder.
    EXPECT_EQ(runProgram({"--extract", animation(test::animationBytes(frames)), folder}, m_out), 0);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(test::namesIn(test::pathOf(folder)), (Names{"frame_0001.png", "frame_0002.png"}));
    expectFrame(folder + "/frame_0001.png", frames[0]);
    expectFrame(folder + "/frame_0002.png", frames[1]);
}

}  // namespace
}  // namespace reelforge
