// The Win32 window of --play, driven by the messages the system sends for a user's clicks and
// keys, and read back as it is drawn.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AniFixture.h"
#include "FrameImage.h"
#include "Interruption.h"
#include "PlayCommand.h"
#include "TestFiles.h"
#include "sys/windows/Dpi.h"
#include "sys/windows/Win32.h"
#include "windows/PlayerLayout.h"
#include "windows/PlayerWindow.h"

namespace reelforge {
namespace {

// Opaque words, 0xff in the top byte. They are what the fixture's frames 0xF800, 0x07E0 and 0x001F
// become, one 16-bit colour channel at its full value in each.
constexpr std::uint32_t kRed = 0xffff0000;
constexpr std::uint32_t kGreen = 0xff00ff00;
constexpr std::uint32_t kBlue = 0xff0000ff;

// Reads a window's text as UTF-8, so that it can be compared with the strings the tests hold.
std::string textOf(HWND control) {
    // One more than the length, for the terminating null that GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    // The returned count leaves the null out, so this cuts it off; a control without text gives an
    // empty string.
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return sys::win::utf8(text);
}

// The picture as the window draws it (WM_PRINTCLIENT, what PrintWindow asks for), one word
// 0xffRRGGBB a device pixel, row 0 at the top.
struct Printed {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Does not check its range: x must be below width and y below height.
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Has the control draw itself into a bitmap in memory and copies the pixels out, so other windows
// lying over it on the screen do not matter.
Printed printed(HWND picture) {
    RECT client{};
    ::GetClientRect(picture, &client);
    Printed result{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = result.width;
    // A negative height puts the top row first in memory, which is the order that Printed::at
    // counts in.
    info.bmiHeader.biHeight = -result.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The bitmap owns the memory that bits points to, so the pixels have to be copied before
    // DeleteObject.
    const HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    const HDC dc = ::CreateCompatibleDC(nullptr);
    // Kept to be selected back at the end: a bitmap cannot be deleted while a device context holds
    // it.
    const HGDIOBJ previous = ::SelectObject(dc, bitmap);
    // Grey first, so that a picture that draws nothing shows.
    const std::size_t count =
        static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height);
    std::fill_n(static_cast<std::uint32_t*>(bits), count, 0x00808080u);
    EXPECT_TRUE(::PrintWindow(picture, dc, PW_CLIENTONLY));
    ::GdiFlush();
    // GDI may put off drawing, so the memory is read only after the GdiFlush above.
    const auto* words = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < count; ++i) {
        // The top byte of a BI_RGB pixel carries no colour. Setting it to 0xff makes the word
        // comparable with kRed and the pixels of a Picture.
        result.pixels.push_back(0xff000000u | words[i]);
    }
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    return result;
}

// Gives the tests an animation of three frames, red, green and blue, each filled with its one
// colour: any pixel of the picture tells which frame is shown.
class PlayerWindowWindowsTest : public testing::Test {
protected:
    PlayerWindowWindowsTest()
        : m_bytes(test::animationBytes(
              {test::filledFrame(0xF800), test::filledFrame(0x07E0), test::filledFrame(0x001F)})),
          m_source(m_bytes) {}

    // Serves what the window has been sent, as its event loop does.
    static void serve(PlayerWindow& window) { window.serveEvents(0); }

    // A key pressed and released on `receiver`, as the system posts it there.
    static void press(PlayerWindow& window, HWND receiver, WPARAM key) {
        ::PostMessageW(receiver, WM_KEYDOWN, key, 1);
        ::PostMessageW(receiver, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
        // PostMessageW only queues the two messages; they reach the window here, before the caller
        // looks at the result.
        serve(window);
    }

    // Must stand before m_source: members are built in the order of their declaration, and
    // m_source is built from these bytes.
    std::vector<std::uint8_t> m_bytes;
    MemorySource m_source;
};

TEST_F(PlayerWindowWindowsTest, ButtonsStepBothWaysAroundTheFramesAndCountThem) {
    // Three frames at ten a second, at zoom 1.
    PlayerWindow window(m_source, 3, 10, 1, "t");
    window.show();
    EXPECT_TRUE(window.playing());
    EXPECT_EQ(textOf(window.playButton()), "Pause");
    ::SendMessageW(window.playButton(), BM_CLICK, 0, 0);
    // SendMessageW returns when the click has been dealt with, so the state can be read at once.
    // From here on the player is paused, and only the step buttons move the frame.
    EXPECT_FALSE(window.playing());
    EXPECT_EQ(textOf(window.playButton()), "Play");
    // From frame 0 three steps forward give 1, 2 and, past the end, 0; a step back from there
    // wraps to 2.
    const std::pair<HWND, std::uint64_t> steps[] = {
        {window.forwardButton(), 1}, {window.forwardButton(), 2}, {window.forwardButton(), 0},
        {window.backButton(), 2},    {window.backButton(), 1},
    };
    const std::uint32_t colours[] = {kRed, kGreen, kBlue};
    for (const auto& [button, frame] : steps) {
        SCOPED_TRACE(frame);
        ::SendMessageW(button, BM_CLICK, 0, 0);
        EXPECT_EQ(window.currentFrame(), frame);
        EXPECT_EQ(textOf(window.counter()), "Frame " + std::to_string(frame + 1) + " / 3");
        // The picture the window holds and the one it draws are checked separately: a step that
        // changed the frame without drawing it anew would pass the first check and fail the
        // second.
        EXPECT_EQ(window.frame().row(10)[10], colours[frame]);
        EXPECT_EQ(printed(window.picture()).at(10, 10), colours[frame]);
    }
    ::SendMessageW(window.playButton(), BM_CLICK, 0, 0);
    EXPECT_TRUE(window.playing());
    EXPECT_EQ(textOf(window.playButton()), "Pause");
}

// The window itself, or a button with the focus (as a click leaves it).
HWND receiverOf(const PlayerWindow& window, int control) {
    // The callers count through these four places, so a control added here needs their loops to go
    // further.
    const HWND controls[] = {window.handle(), window.playButton(), window.backButton(),
                             window.forwardButton()};
    // The index must be from 0 to 3; it is not checked.
    return controls[control];
}

TEST_F(PlayerWindowWindowsTest, KeysActOnThePlayerWhicheverControlHasTheFocus) {
    for (int control = 0; control < 4; ++control) {
        SCOPED_TRACE(control);
        PlayerWindow window(m_source, 3, 10, 1, "t");
        window.show();
        // The system posts a key to the control with the focus. (Which one has it is not
        // checked: on a display shared with other tests' windows, another may take it.)
        const HWND receiver = receiverOf(window, control);
        ::SetFocus(receiver);
        // A Win32 button with the focus takes the space bar as a click of its own. The press must
        // still toggle the player exactly once, or it would be playing again, and on a step button
        // the frame would have moved.
        press(window, receiver, VK_SPACE);
        EXPECT_FALSE(window.playing());
        EXPECT_EQ(textOf(window.playButton()), "Play");
        // Paused at frame 0, the left key wraps to 2; the two right keys then lead over 0 to 1.
        press(window, receiver, VK_LEFT);
        EXPECT_EQ(window.currentFrame(), 2u);
        press(window, receiver, VK_RIGHT);
        press(window, receiver, VK_RIGHT);
        EXPECT_EQ(window.currentFrame(), 1u);
        press(window, receiver, VK_END);
        EXPECT_EQ(window.currentFrame(), 2u);
        EXPECT_EQ(textOf(window.counter()), "Frame 3 / 3");
        press(window, receiver, VK_HOME);
        EXPECT_EQ(window.currentFrame(), 0u);
        EXPECT_EQ(printed(window.picture()).at(10, 10), kRed);
        // The player must not be left paused, and none of the keys so far may have closed the
        // window.
        press(window, receiver, VK_SPACE);
        EXPECT_TRUE(window.playing());
        EXPECT_FALSE(window.closed());
        EXPECT_TRUE(::IsWindowVisible(window.handle()));
    }
}

TEST_F(PlayerWindowWindowsTest, EscapeQAndTheTitleBarsCloseEndTheWindow) {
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
    // Every key is tried on the window and on its three buttons, with a new window for each try
    // because a closed one is not used again.
    for (const Case& c : cases) {
        for (int control = 0; control < 4; ++control) {
            if (c.message == WM_CLOSE && control > 0) {
                break;  // the window's own, wherever the focus is
            }
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(control));
            PlayerWindow window(m_source, 3, 50, 1, "t");
            window.show();
            // The title bar's close goes to the window itself; a key goes to whichever control is
            // tried.
            const HWND receiver =
                c.message == WM_CLOSE ? window.handle() : receiverOf(window, control);
            ::SetFocus(receiver);
            ::PostMessageW(receiver, c.message, c.key, 1);
            serve(window);
            EXPECT_TRUE(window.closed());
            // The PlayerWindow object is still there after closing and can be asked for its
            // handle. IsWindowVisible is false for a window that is hidden as well as for one that
            // is gone.
            EXPECT_FALSE(::IsWindowVisible(window.handle()));
            // Closed for good: no frame moves on.
            const std::uint64_t frame = window.currentFrame();
            // At 50 frames a second a frame lasts 20 ms, so a timer still running would have steps
            // due in this time.
            window.serveEvents(100);
            EXPECT_EQ(window.currentFrame(), frame);
        }
    }
}

TEST_F(PlayerWindowWindowsTest, OtherKeysLeaveThePlayerAlone) {
    PlayerWindow window(m_source, 3, 10, 1, "t");
    window.show();
    ::SendMessageW(window.playButton(), BM_CLICK, 0, 0);
    // The braces give the key codes and the letter one type, which the list in a range-for needs.
    for (const WPARAM key : {WPARAM{VK_UP}, WPARAM{VK_DOWN}, WPARAM{VK_RETURN}, WPARAM{'A'}}) {
        press(window, window.handle(), key);
    }
    // Paused before the keys, so a frame other than 0 could only come from one of them.
    EXPECT_EQ(window.currentFrame(), 0u);
    EXPECT_FALSE(window.playing());
    EXPECT_FALSE(window.closed());
}

TEST_F(PlayerWindowWindowsTest, PlaysFromTheFirstFrameAndLoops) {
    // Slow enough that no two steps come within one serving of the events.
    PlayerWindow window(m_source, 3, 5, 1, "t");
    window.show();
    EXPECT_EQ(window.currentFrame(), 0u);
    // Around the loop and back to the first frame, one step at a time.
    std::vector<std::uint64_t> seen{0};
    // Ends as soon as four frames have been noted. The limit of 200 servings keeps the test from
    // hanging when the frame does not move.
    for (int wait = 0; wait < 200 && seen.size() < 4; ++wait) {
        window.serveEvents(50);
        // Most servings are shorter than a frame's 200 ms, so only a change is noted; a frame left
        // out would show as a gap in the list.
        if (window.currentFrame() != seen.back()) {
            seen.push_back(window.currentFrame());
        }
    }
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 1, 2, 0}));
    ::SendMessageW(window.playButton(), BM_CLICK, 0, 0);
    const std::uint64_t paused = window.currentFrame();
    // Each serving is longer than a frame's 200 ms, so a player that had not paused would have
    // moved on.
    window.serveEvents(250);
    window.serveEvents(250);
    EXPECT_EQ(window.currentFrame(), paused);
    EXPECT_EQ(textOf(window.counter()), "Frame " + std::to_string(paused + 1) + " / 3");
}

TEST_F(PlayerWindowWindowsTest, EachFramePixelIsASquareOfWholeDevicePixels) {
    const std::vector<std::uint8_t> bytes = test::animationBytes({test::patternFrame(5)});
    const MemorySource source(bytes);
    pictures::Picture expected;
    const test::FrameWords words = test::patternFrame(5);
    // The expected picture is made from the same words by framePicture and not scaled, so what is
    // tested here is how the window enlarges it.
    framePicture(std::span<const std::uint16_t, kPixelCount>(words.data(), kPixelCount), expected);
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        PlayerWindow window(source, 1, 10, zoom, "t");
        window.show();
        // The test's display has 96 dots per inch: the zoom is the scale.
        const int scale = window.layout().frameScale;
        EXPECT_EQ(scale, win32::frameScale(zoom, sys::win::dpiOf(window.handle())));
        const Printed shown = printed(window.picture());
        // The size has to be right before the loop: in a larger picture y / scale and x / scale
        // would run past the rows and columns of the expected one.
        ASSERT_EQ(shown.width, 320 * scale);
        ASSERT_EQ(shown.height, 240 * scale);
        int wrong = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                // Integer division finds the frame's pixel under a device pixel: at scale 2 the
                // pixel (639, 479) belongs to (319, 239). The misses are counted, so a wrong
                // picture gives one failure and not hundreds of thousands.
                wrong += shown.at(x, y) != expected.row(y / scale)[x / scale];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The bytes of an animation, whose frames past the first cannot be read once it has
// shrunk, as a file cut short while it is shown.
class ShrinkingSource : public ByteSource {
public:
    explicit ShrinkingSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // Stays the full size after shrinking, so the loss shows only when a read fails, not in a
    // smaller number of frames.
    std::uint64_t size() const override { return m_bytes.size(); }
    void readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        // A read that ends exactly at the end of the first frame still succeeds; one byte further
        // throws.
        if (shrunk && offset + out.size() > m_firstFrameEnd) {
            throw sys::Error(EIO, "read", "boot.ani");
        }
        m_bytes.readAt(offset, out);
    }

    // Set by the test after the window has been shown, so that opening it does not fail; readAt
    // looks at it on every call.
    bool shrunk = false;

private:
    MemorySource m_bytes;
    // The file's header and one frame record.
    std::uint64_t m_firstFrameEnd = kHeaderSize + kFrameRecordSize;
};

TEST_F(PlayerWindowWindowsTest, AFrameThatCannotBeReadClosesTheWindowWithItsError) {
    // Three ways to the next frame: a click handled inside SendMessageW, a key waiting in the
    // queue, and the timer, which needs no action at all.
    const std::pair<const char*, std::function<void(PlayerWindow&)>> actions[] = {
        {"a click", [](PlayerWindow& w) { ::SendMessageW(w.forwardButton(), BM_CLICK, 0, 0); }},
        {"a key", [](PlayerWindow& w) { ::PostMessageW(w.handle(), WM_KEYDOWN, VK_END, 1); }},
        {"the timer", [](PlayerWindow&) {}},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        ShrinkingSource source(m_bytes);
        PlayerWindow window(source, 3, 50, 1, "t");
        window.show();
        source.shrunk = true;
        // Stands outside the try on purpose: a failure during the click must not come out of
        // SendMessageW, where it would have to pass through the system's code, but out of
        // serveEvents below.
        action(window);
        std::string error;
        // Serves until the first error arrives; after 100 servings without one the empty text
        // fails the check below.
        for (int wait = 0; wait < 100 && error.empty(); ++wait) {
            try {
                window.serveEvents(50);
            } catch (const sys::Error& e) {
                error = e.what();
            }
        }
        EXPECT_NE(error.find("boot.ani"), std::string::npos) << error;
        // The error must also leave the window closed, not open on a frame it cannot replace.
        EXPECT_TRUE(window.closed());
    }
}

// Where a control stands in its window's client area.
win32::Box placeOf(HWND control) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    // GetWindowRect gives screen coordinates. The call above treats the rectangle as two points
    // and moves both into the parent's client area, so the differences are still the width and
    // height.
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

TEST_F(PlayerWindowWindowsTest, StandsAsItsLayoutSaysWithTheTitleGiven) {
    // The two UTF-8 letters outside ASCII show that the title reaches the window as Unicode and
    // not in the system's code page.
    const std::string title = "C:\\anims\\\xc3\xa9t\xc3\xa9.ani - reelforge";
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        PlayerWindow window(m_source, 3, 10, zoom, title);
        window.show();
        EXPECT_EQ(textOf(window.handle()), title);
        const win32::PlayerLayout& layout = window.layout();
        EXPECT_EQ(layout.picture.width, 320 * layout.frameScale);
        RECT client{};
        ::GetClientRect(window.handle(), &client);
        // The client area is compared, as the layout does not count the title bar and borders.
        EXPECT_EQ(client.right, layout.clientWidth);
        EXPECT_EQ(client.bottom, layout.clientHeight);
        const std::pair<HWND, win32::Box> places[] = {{window.picture(), layout.picture},
                                                      {window.playButton(), layout.play},
                                                      {window.backButton(), layout.back},
                                                      {window.forwardButton(), layout.forward},
                                                      {window.counter(), layout.counter}};
        for (const auto& [control, box] : places) {
            EXPECT_EQ(placeOf(control), box);
        }
        EXPECT_EQ(textOf(window.backButton()), "< Step");
        EXPECT_EQ(textOf(window.forwardButton()), "Step >");
    }
}

TEST_F(PlayerWindowWindowsTest, MovedToAMonitorOfAnotherResolutionItIsLaidOutAnew) {
    PlayerWindow window(m_source, 3, 10, 1, "t");
    window.show();
    // Copied as a number before the message, since the layout is a different one afterwards.
    const int before = window.layout().play.height;
    // What the system sends when the window is dragged onto a monitor of 192 dots per inch.
    RECT suggested{40, 30, 40 + 800, 30 + 700};
    ::SendMessageW(window.handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(192, 192),
                   reinterpret_cast<LPARAM>(&suggested));
    const win32::PlayerLayout& layout = window.layout();
    // Zoom 1 at 192 dots per inch is 192 / 96 = 2 device pixels for a frame's pixel.
    EXPECT_EQ(layout.frameScale, 2);
    EXPECT_EQ(layout.play.height, 2 * before);
    const std::pair<HWND, win32::Box> places[] = {{window.picture(), layout.picture},
                                                  {window.playButton(), layout.play},
                                                  {window.counter(), layout.counter}};
    for (const auto& [control, box] : places) {
        EXPECT_EQ(placeOf(control), box);
    }
    // Drawn at its new scale, every pixel whole.
    const Printed shown = printed(window.picture());
    EXPECT_EQ(shown.width, 640);
    // The last pixel of the 640 by 480 picture. It is red because no events have been served and
    // the player is still on its first frame.
    EXPECT_EQ(shown.at(639, 479), kRed);
    RECT frame{};
    ::GetWindowRect(window.handle(), &frame);
    // The window has to take over the corner the system suggests; the size is not compared.
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
}

TEST_F(PlayerWindowWindowsTest, AStopRequestClosesTheWindow) {
    PlayerWindow window(m_source, 3, 10, 1, "t");
    window.show();
    // Shows first that the window stays open while no stop is asked for, so that the closing below
    // comes from the request.
    window.serveEvents(0);
    EXPECT_FALSE(window.closed());
    // Records the request by a direct call; no signal is raised in the test process.
    requestStop(SIGINT);
    for (int wait = 0; wait < 100 && !window.closed(); ++wait) {
        window.serveEvents(50);
    }
    // The request outlasts this window: left in place, it would close the windows of later tests
    // as well.
    clearStop();
    EXPECT_TRUE(window.closed());
    EXPECT_FALSE(::IsWindowVisible(window.handle()));
}

TEST(PlayerLayoutTest, TheFrameScalesByWholeDevicePixelsAndNeverBelowTheZoom) {
    struct Case {
        int zoom;
        int dpi;
        int scale;
    };
    // The values follow zoom * dpi / 96 rounded down, but not below the zoom: 2 * 144 / 96 = 3, 1
    // * 144 / 96 = 1.5 gives 1, and 1 * 72 / 96 = 0.75 is raised to 1.
    const Case cases[] = {
        {1, 96, 1},  {2, 96, 2},  {1, 120, 1}, {2, 120, 2}, {1, 144, 1}, {2, 144, 3},
        {1, 192, 2}, {2, 192, 4}, {1, 288, 3}, {1, 72, 1},  {2, 72, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " at " + std::to_string(c.dpi));
        EXPECT_EQ(win32::frameScale(c.zoom, c.dpi), c.scale);
        EXPECT_EQ(win32::playerLayout(c.zoom, c.dpi, 80).picture.width, 320 * c.scale);
        EXPECT_EQ(win32::playerLayout(c.zoom, c.dpi, 80).picture.height, 240 * c.scale);
    }
}

bool overlap(const win32::Box& a, const win32::Box& b) {
    // Strict comparisons: boxes that only touch, the right edge of one at the left edge of the
    // other, do not overlap.
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

TEST(PlayerLayoutTest, ControlsSitBelowTheFrameApartAndInsideTheWindowAtEveryResolution) {
    for (const int dpi : {96, 120, 144, 192}) {
        // A counter of 400 is wider than the whole frame at zoom 1 up to 144 dots per inch, which
        // is 320, so the window has to be wider than its picture needs.
        for (const int counterWidth : {60, 400}) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi, counter " + std::to_string(counterWidth));
            const win32::PlayerLayout layout = win32::playerLayout(1, dpi, counterWidth);
            const win32::Box boxes[] = {layout.picture, layout.play, layout.back, layout.forward,
                                        layout.counter};
            for (std::size_t i = 0; i < std::size(boxes); ++i) {
                EXPECT_GT(boxes[i].left, 0);
                EXPECT_GT(boxes[i].top, 0);
                EXPECT_LT(boxes[i].right(), layout.clientWidth);
                EXPECT_LT(boxes[i].bottom(), layout.clientHeight);
                // Compares a box only with those before it, so a pair is looked at once and no box
                // is compared with itself.
                for (std::size_t j = 0; j < i; ++j) {
                    EXPECT_FALSE(overlap(boxes[i], boxes[j])) << i << " and " << j;
                }
            }
            // One row, left to right, below the frame, the counter's text whole.
            EXPECT_GT(layout.play.top, layout.picture.bottom());
            EXPECT_EQ(layout.back.top, layout.play.top);
            EXPECT_LT(layout.play.right(), layout.back.left);
            EXPECT_LT(layout.back.right(), layout.forward.left);
            EXPECT_LT(layout.forward.right(), layout.counter.left);
            EXPECT_GE(layout.counter.width, counterWidth);
            EXPECT_EQ(layout.fontHeight, win32::playerFontHeight(dpi));
        }
    }
}

TEST(PlayerLayoutTest, SizesScaleWithTheResolution) {
    const win32::PlayerLayout normal = win32::playerLayout(2, 96, 80);
    // The counter's width is given in device pixels, so the test doubles it along with the
    // resolution, as the text would be.
    const win32::PlayerLayout large = win32::playerLayout(2, 192, 160);
    EXPECT_EQ(large.play.height, 2 * normal.play.height);
    EXPECT_EQ(large.play.width, 2 * normal.play.width);
    EXPECT_EQ(large.fontHeight, 2 * normal.fontHeight);
    EXPECT_EQ(large.clientWidth, 2 * normal.clientWidth);
    EXPECT_EQ(large.clientHeight, 2 * normal.clientHeight);
    // A frame's width and the margins, when the counter fits beside the buttons.
    EXPECT_EQ(normal.clientWidth, normal.picture.width + 2 * normal.picture.left);
}

// A new folder and a new output stream for each test, as the framework builds the fixture afresh.
class PlayCommandWindowsTest : public testing::Test {
protected:
    test::TempDir m_dir;
    std::ostringstream m_out;
};

TEST_F(PlayCommandWindowsTest, AStopRequestClosesThePlayerWhichReturnsTheSignal) {
    const std::string path = m_dir.file("boot.ani");
    test::writeBytes(path, test::animationBytes({test::patternFrame(0), test::patternFrame(1)}));
    for (const int signal : {SIGINT, SIGBREAK, SIGTERM}) {
        SCOPED_TRACE(signal);
        // Recorded before the window opens: its first look closes it.
        requestStop(signal);
        // 128 and the signal's number: SIGINT, which is 2, gives 130, and SIGTERM, 15, gives 143.
        EXPECT_EQ(playAnimation(path, 10, 2, m_out), 128 + signal);
        // Cleared before the next signal is recorded, so that each round returns its own and
        // nothing is left for later tests.
        clearStop();
        EXPECT_EQ(m_out.str(), "");
    }
}

TEST_F(PlayCommandWindowsTest, SaysWhyWhenThereIsNothingToShow) {
    const std::string empty = m_dir.file("empty.ani");
    // An animation without any frames: the file can be read, but there is nothing to open a window
    // for.
    test::writeBytes(empty, test::animationBytes({}));
    EXPECT_EQ(playAnimation(empty, 10, 1, m_out), 1);
    // Only the end of the message is looked for, since the folder in front of the name differs
    // from run to run.
    EXPECT_NE(m_out.str().find("empty.ani: no whole frame to show\n"), std::string::npos)
        << m_out.str();
    // A stream of its own, so that the check sees the output of the second call alone.
    std::ostringstream missing;
    // This file was never written, so opening it fails; the status is 1, as for the empty one, and
    // the message has to name the file.
    EXPECT_EQ(playAnimation(m_dir.file("missing.ani"), 10, 1, missing), 1);
    EXPECT_NE(missing.str().find("missing.ani"), std::string::npos) << missing.str();
}

}  // namespace
}  // namespace reelforge
