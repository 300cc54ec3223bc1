// reelforge --play, run as a user runs it, stopped by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>

#include "AniFixture.h"
#include "ChildProcess.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

const std::string kProgram = REELFORGE_BINARY;

TEST(PlayStopTest, AStopSignalClosesTheWindowAndEndsTheProgramByIt) {
    test::TempDir dir;
    const std::string animation = dir.file("boot.ani");
    test::writeBytes(animation,
                     test::animationBytes({test::patternFrame(0), test::patternFrame(1)}));
    // The window opens on no screen; DISPLAY only passes the check for a display.
    test::ChildOptions options;
    options.environment = {"QT_QPA_PLATFORM=offscreen", "DISPLAY=:0"};
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        test::ChildProcess child(kProgram, {"--play", animation}, options);
        // Before its handler is in place the signal would end it anyway, window or not.
        child.waitUntilCatching(signal);
        child.kill(signal);
        const test::ChildResult result = child.finish();
        EXPECT_EQ(result.signal, signal);
        EXPECT_EQ(result.output, "");
    }
}

}  // namespace
}  // namespace reelforge
