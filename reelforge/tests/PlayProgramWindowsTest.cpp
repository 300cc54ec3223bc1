// reelforge.exe --play run as a user runs it: its window found as another program finds it,
// and closed from outside.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "AniFixture.h"
#include "ChildProcess.h"
#include "PlayerState.h"
#include "TestFiles.h"
#include "sys/windows/Win32.h"

namespace reelforge {
namespace {

const std::string kProgram = REELFORGE_BINARY;

std::string textOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return sys::win::utf8(text);
}

// The player's window once it is there; null after ten seconds without one.
HWND playerWindowTitled(const std::string& title) {
    for (int wait = 0; wait < 400; ++wait) {
        if (const HWND window = ::FindWindowW(L"ReelforgePlayer", sys::win::wide(title).c_str());
            window != nullptr && ::IsWindowVisible(window)) {
            return window;
        }
        ::Sleep(25);
    }
    return nullptr;
}

TEST(PlayProgramWindowsTest, ShowsTheFileInItsWindowAndEndsWhenTheWindowCloses) {
    test::TempDir dir;
    const std::string animation = dir.file("boot.ani");
    test::writeBytes(animation,
                     test::animationBytes({test::patternFrame(0), test::patternFrame(1)}));
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
    };
    const Case cases[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE},
        {"Q", WM_KEYDOWN, 'Q'},
        {"close", WM_CLOSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ChildResult result;
        std::thread child([&] {
            result = test::runChild(kProgram, {"--play", "--zoom", "2", "--fps", "5", animation});
        });
        const HWND window = playerWindowTitled(playerTitle(animation));
        EXPECT_NE(window, nullptr);
        if (window != nullptr) {
            const HWND picture =
                ::FindWindowExW(window, nullptr, L"ReelforgePlayerPicture", nullptr);
            RECT client{};
            ::GetClientRect(picture, &client);
            // --zoom 2 on the test's display of 96 dots per inch.
            EXPECT_EQ(client.right, 640);
            EXPECT_EQ(client.bottom, 480);
            const HWND counter = ::FindWindowExW(window, nullptr, L"STATIC", nullptr);
            const std::string count = textOf(counter);
            EXPECT_TRUE(count == "Frame 1 / 2" || count == "Frame 2 / 2") << count;
            ::PostMessageW(window, c.message, c.key, 1);
        }
        // When the window never showed, ctest's timeout ends the wait for the child.
        child.join();
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, "");
    }
}

}  // namespace
}  // namespace reelforge
