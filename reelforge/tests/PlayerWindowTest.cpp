/*
 * Drives the player window without a user: it clicks the buttons, sends key events and lets the
 * timer run, then reads back the current frame, the counter and the shown image. The fixture's
 * three frames are plain red, green and blue, so a single pixel tells which frame is on view. Most
 * tests do not run the event loop, so only their own clicks and keys move the frames. The window
 * tests need the QApplication made in main, which must exist before the first widget.
 */
#include "PlayerWindow.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <sstream>

#include "AniFixture.h"
#include "PlayCommand.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

class PlayerWindowTest : public testing::Test {
protected:
    PlayerWindowTest()
        : m_bytes(test::animationBytes(
              {test::filledFrame(0xF800), test::filledFrame(0x07E0), test::filledFrame(0x001F)})),
          m_source(m_bytes) {}

    // Has to stay declared before m_source: members are initialised in the order of their
    // declaration, and the source is made from these bytes.
    std::vector<std::uint8_t> m_bytes;
    MemorySource m_source;
};

TEST_F(PlayerWindowTest, StepsBothWaysAroundTheFramesAndCountsThem) {
    PlayerWindow window(m_source, 3, 10, 1, "t");
    EXPECT_TRUE(window.playing());
    // Playing starts with the window, so it is paused first and the steps below start from frame
    // 0.
    window.playButton()->click();
    EXPECT_FALSE(window.playing());
    EXPECT_EQ(window.playButton()->text(), "Play");
    // The frame expected after each click. Stepping wraps at both ends: forward from 2 gives 0,
    // and back from 0 gives 2.
    const std::pair<QPushButton*, std::uint64_t> steps[] = {
        {window.forwardButton(), 1}, {window.forwardButton(), 2}, {window.forwardButton(), 0},
        {window.backButton(), 2},    {window.backButton(), 1},
    };
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (const auto& [button, frame] : steps) {
        button->click();
        EXPECT_EQ(window.currentFrame(), frame);
        // Frames are numbered from 0 inside and from 1 for the user, so frame 2 reads "Frame 3 /
        // 3".
        EXPECT_EQ(window.counterText(), QString("Frame %1 / 3").arg(frame + 1));
        EXPECT_EQ(window.shownImage().pixel(10, 10), colours[frame]);
    }
    window.playButton()->click();
    EXPECT_TRUE(window.playing());
    EXPECT_EQ(window.playButton()->text(), "Pause");
}

// A key goes to the control that has the focus, or to the window when none has it.
QWidget* receiverOf(PlayerWindow& window, int control) {
    // Index 0 is the window itself and 1 to 3 are its buttons. The tests loop over 0 to 3, so a
    // control added here also needs their limit raised.
    QWidget* const controls[] = {&window, window.playButton(), window.backButton(),
                                 window.forwardButton()};
    return controls[control];
}

TEST_F(PlayerWindowTest, KeysActOnThePlayerWhicheverControlHasTheFocus) {
    for (int control = 0; control < 4; ++control) {
        SCOPED_TRACE(control);
        PlayerWindow window(m_source, 3, 10, 1, "t");
        window.show();
        QWidget* receiver = receiverOf(window, control);
        const auto press = [receiver](int key) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            // sendEvent delivers the event before it returns and does not take ownership, so the
            // event can live on the stack and the checks can follow at once.
            QCoreApplication::sendEvent(receiver, &event);
        };
        press(Qt::Key_Space);
        EXPECT_FALSE(window.playing());
        // Left from frame 0 wraps to 2; the two Rights after it go over 0 to 1.
        press(Qt::Key_Left);
        EXPECT_EQ(window.currentFrame(), 2u);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        EXPECT_EQ(window.currentFrame(), 1u);
        press(Qt::Key_End);
        EXPECT_EQ(window.currentFrame(), 2u);
        EXPECT_EQ(window.counterText(), "Frame 3 / 3");
        press(Qt::Key_Home);
        EXPECT_EQ(window.currentFrame(), 0u);
        EXPECT_EQ(window.shownImage().pixel(10, 10), qRgb(255, 0, 0));
        press(Qt::Key_Space);
        EXPECT_TRUE(window.playing());
        EXPECT_TRUE(window.isVisible());
        press(Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(PlayerWindowTest, QClosesTheWindowAsEscapeDoes) {
    for (int control = 0; control < 4; ++control) {
        SCOPED_TRACE(control);
        PlayerWindow window(m_source, 3, 10, 1, "t");
        window.show();
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        QCoreApplication::sendEvent(receiverOf(window, control), &event);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(PlayerWindowTest, NoButtonTakesTheFocusAwayFromTheKeys) {
    PlayerWindow window(m_source, 3, 10, 1, "t");
    for (QPushButton* button : {window.playButton(), window.backButton(), window.forwardButton()}) {
        // With NoFocus a click leaves the keyboard focus where it was. A focused QPushButton would
        // otherwise take Space as a press of itself.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(PlayerWindowTest, PlayingAdvancesAtTheFrameRate) {
    PlayerWindow window(m_source, 3, 50, 1, "t");
    QElapsedTimer clock;
    clock.start();
    // The player's timer fires only while events are processed, so the loop keeps pumping them. It
    // stops at the first change of frame, or after five seconds if none comes.
    while (window.currentFrame() == 0 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    EXPECT_EQ(window.currentFrame(), 1u);
    // At 50 frames a second a frame lasts 20 ms. The limit is lower because the clock starts after
    // the window is made and timers may fire slightly early.
    EXPECT_GE(clock.elapsed(), 15);
}

TEST_F(PlayerWindowTest, ZoomTwoShowsEveryPixelTwiceAsLarge) {
    for (const int zoom : {1, 2}) {
        PlayerWindow window(m_source, 3, 10, zoom, "t");
        EXPECT_EQ(window.shownImage().size(), QSize(320 * zoom, 240 * zoom));
    }
}

TEST(PlayCommandTest, WithoutADisplayItSaysSoAndFails) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = ::getenv(name);
        // The value is copied because the pointer from getenv may not outlive the unsetenv that
        // follows. An empty optional records that the variable was not set, which differs from
        // being set to nothing.
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name);
    }
    test::TempDir dir;
    test::writeBytes(dir.file("a.ani"), test::animationBytes({test::patternFrame(0)}));
    std::ostringstream out;
    EXPECT_EQ(playAnimation(dir.file("a.ani"), 10, 1, out), 1);
    EXPECT_EQ(out.str(),
              "reelforge --play needs a display: DISPLAY and WAYLAND_DISPLAY are unset\n");
    // The environment belongs to the whole test process, so tests that run later must find it as
    // it was. A variable that was not set before simply stays unset.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            ::setenv(names[i], saved[i]->c_str(), 1);
        }
    }
}

}  // namespace
}  // namespace reelforge

// One QApplication for every test, ended before the program exits so that Qt releases what
// it holds of the font system (the leak checker would report it otherwise).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Also when the build lists the tests, where no display is to be had.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Has to happen before the QApplication is constructed, because Qt picks its platform
        // plugin there. A platform chosen by the caller is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
