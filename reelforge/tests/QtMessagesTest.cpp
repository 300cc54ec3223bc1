/*
 * Checks that Qt's warnings are kept for the program to ask for instead of being printed, and that
 * a catch object collects those raised on its own thread while it is the innermost one.
 */
#include "QtMessages.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <string>
#include <thread>
#include <vector>

namespace reelforge {
namespace {

TEST(QtMessages, QtsOwnMessagesNeverReachStandardError) {
    routeQtMessages();
    // The second message shows that the last one replaces the one before it.
    for (const char* message : {"qt.gui.imageio: first", "qt.gui.imageio: second"}) {
        testing::internal::CaptureStderr();
        qWarning("%s", message);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(lastQtMessage(), message);
    }
}

TEST(QtMessages, ACatchHoldsTheMessagesOfItsOwnThreadOnly) {
    QtMessageCatch outer;
    qWarning("before");
    {
        QtMessageCatch inner;
        qWarning("Corrupt JPEG data: premature end of data segment");
        // Joining here makes sure the other thread's warning is raised while inner is still alive.
        std::thread([] { qWarning("from another thread"); }).join();
        EXPECT_EQ(inner.messages(),
                  std::vector<std::string>{"Corrupt JPEG data: premature end of data segment"});
        EXPECT_EQ(inner.caught("premature end of"),
                  "Corrupt JPEG data: premature end of data segment");
        EXPECT_EQ(inner.caught("Premature end of JPEG file"), "");
    }
    qWarning("after");
    // The outer catch resumes when inner is destroyed, and what inner held is not passed on to it.
    EXPECT_EQ(outer.messages(), (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(lastQtMessage(), "after");
}

}  // namespace
}  // namespace reelforge
