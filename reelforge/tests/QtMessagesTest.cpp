#include "QtMessages.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <string>

namespace reelforge {
namespace {

TEST(QtMessages, QtsOwnMessagesNeverReachStandardError) {
    routeQtMessages();
    for (const char* message : {"qt.gui.imageio: first", "qt.gui.imageio: second"}) {
        testing::internal::CaptureStderr();
        qWarning("%s", message);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(lastQtMessage(), message);
    }
}

}  // namespace
}  // namespace reelforge
