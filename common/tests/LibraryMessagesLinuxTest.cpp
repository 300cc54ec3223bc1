/*
 * Checks that warnings raised through Qt and libtiff are kept as text instead of printed, and that
 * of two nested catches each holds only its own thread's messages.
 */
#include "pictures/LibraryMessages.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <QtGlobal>
#include <string>
#include <thread>
#include <vector>

#include "pictures/qt/QtMessages.h"

namespace pictures {
namespace {

TEST(LibraryMessages, NeverReachStandardError) {
    keepLibraryMessages();
    for (const char* message : {"qt.gui.imageio: first", "qt.gui.imageio: second"}) {
        // The capture starts afresh for each message, since GetCapturedStderr ends the one it
        // reads.
        testing::internal::CaptureStderr();
        qWarning("%s", message);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(lastLibraryMessage(), message);
    }
    testing::internal::CaptureStderr();
    TIFFWarning("TIFFReadDirectory", "Bogus \"%s\" field, ignoring it", "StripByteCounts");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lastLibraryMessage(),
              "TIFFReadDirectory: Bogus \"StripByteCounts\" field, ignoring it");
}

TEST(LibraryMessages, ACatchHoldsTheMessagesOfItsOwnThreadOnly) {
    QtMessageCatch outer;
    qWarning("before");
    {
        // While inner lives it takes the warnings in place of outer, which therefore ends with
        // "before" and "after" alone.
        QtMessageCatch inner;
        qWarning("Corrupt JPEG data: premature end of data segment");
        // Joined at once, so the other thread's warning has been raised before inner is checked.
        std::thread([] { qWarning("from another thread"); }).join();
        EXPECT_EQ(inner.messages(),
                  std::vector<std::string>{"Corrupt JPEG data: premature end of data segment"});
    }
    qWarning("after");
    EXPECT_EQ(outer.messages(), (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(lastLibraryMessage(), "after");
}

}  // namespace
}  // namespace pictures
