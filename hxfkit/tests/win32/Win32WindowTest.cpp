// What only the Win32 window has to show: its layout, font, styles and keys, its scroll bars,
// the log's menu and selection, and the session's end as the system announces it.
#include <gtest/gtest.h>

#include <windows.h>
#include <filesystem>

#include <richedit.h>

#include <string>
#include <vector>

#include "SharedWindowTest.h"
#include "Win32CommonDialog.h"
#include "Win32WindowDriver.h"
#include "WindowLayout.h"
#include "WindowTexts.h"
#include "sys/RunningProgram.h"
#include "sys/StopSignals.h"
#include "sys/windows/Dpi.h"
#include "sys/windows/Win32.h"

namespace hxf::test {
namespace {

using win32::Place;
using win32::windowLayout;

// The form's pixels at 96 dpi.
const Place kWindow{256, 113, 333, 550};
// Left, top, width and height in the client area. Memo1 ends at 16 + 297 = 313 across and Memo2 at
// 448 + 57 = 505 down, the extents the layout test expects at 96 dpi.
const Place kButton1{16, 5, 97, 25};
const Place kButton2{120, 5, 97, 25};
const Place kMemo1{16, 32, 297, 409};
const Place kMemo2{16, 448, 297, 57};

// MulDiv rounds to the nearest whole number, where integer division would cut off: a width of 97
// at 144 dpi is 145.5 and becomes 146. Each value is scaled by itself, so a right edge is the sum
// of two rounded numbers.
Place scaledBySystem(const Place& place, int dpi) {
    return {::MulDiv(place.left, dpi, 96), ::MulDiv(place.top, dpi, 96),
            ::MulDiv(place.width, dpi, 96), ::MulDiv(place.height, dpi, 96)};
}

TEST(Win32WindowLayout, IsTheFormsPixelsAt96DpiAndScalesAsTheSystemDoesElsewhere) {
    for (const int dpi : {96, 120, 144, 168, 192, 288}) {
        SCOPED_TRACE(dpi);
        const win32::WindowLayout layout = windowLayout(dpi);
        EXPECT_EQ(layout.window, scaledBySystem(kWindow, dpi));
        EXPECT_EQ(layout.button1, scaledBySystem(kButton1, dpi));
        EXPECT_EQ(layout.button2, scaledBySystem(kButton2, dpi));
        EXPECT_EQ(layout.memo1, scaledBySystem(kMemo1, dpi));
        EXPECT_EQ(layout.memo2, scaledBySystem(kMemo2, dpi));
        EXPECT_EQ(layout.fontHeight, ::MulDiv(11, dpi, 96));
        // The extents follow from the places already scaled, not from 313 and 505 scaled on their
        // own, which could differ by a pixel through rounding.
        EXPECT_EQ(layout.extentWidth, layout.memo1.right());
        EXPECT_EQ(layout.extentHeight, layout.memo2.bottom());
    }
    EXPECT_EQ(windowLayout(96).extentWidth, 313);
    EXPECT_EQ(windowLayout(96).extentHeight, 505);
}

TEST(Win32CommonDialog, GivesTheDialogsTheFilterAsNulSeparatedPairs) {
    using namespace std::string_literals;
    // The s suffix keeps the NULs inside the literals; a plain wide literal would end at the first
    // one. Each text and each pattern is closed by a NUL, and one more ends the list. The last
    // case also checks that UTF-8 becomes UTF-16.
    const std::pair<std::string, std::wstring> cases[] = {
        {".hxf filename|*.hxf", L".hxf filename\0*.hxf\0\0"s},
        {"Text file|*.txt;*.log|All|*", L"Text file\0*.txt;*.log\0All\0*\0\0"s},
        {"名字|*.hxf", L"\u540D\u5B57\0*.hxf\0\0"s},
    };
    for (const auto& [filter, expected] : cases) {
        EXPECT_EQ(win32::systemFilter(filter), expected) << filter;
    }
}

class Win32WindowTest : public SharedWindowTest {
protected:
    // The cast is unchecked and holds only while the fixture's window is a Win32WindowDriver. It
    // is made anew on each call, so it still fits after a test has put another driver in `window`.
    Win32WindowDriver& driver() { return static_cast<Win32WindowDriver&>(*window); }
    win32::TForm1& form() { return driver().form(); }

    // `control`'s place in the form's client area.
    Place placeOf(HWND control) {
        // GetWindowRect answers in screen coordinates. The rectangle is then mapped as two points,
        // its top left and bottom right corners, into the form's client area.
        RECT rect{};
        ::GetWindowRect(control, &rect);
        ::MapWindowPoints(nullptr, form().handle(), reinterpret_cast<POINT*>(&rect), 2);
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
    // Always Button1, Button2, Memo1, Memo2, so that two snapshots can be compared as a whole.
    std::vector<Place> controlPlaces() {
        return {placeOf(form().button1()), placeOf(form().button2()), placeOf(form().memo1()),
                placeOf(form().memo2())};
    }
    void skipUnlessAt96Dpi() {
        if (sys::win::dpiOf(form().handle()) != 96) {
            GTEST_SKIP() << "the screen is not at 96 dpi";
        }
    }
    static LONG_PTR styleOf(HWND window) { return ::GetWindowLongPtrW(window, GWL_STYLE); }
    static std::string textOf(HWND window) {
        wchar_t text[256] = {};
        ::GetWindowTextW(window, text, 256);
        return sys::win::utf8(text);
    }
};

TEST_F(Win32WindowTest, TheWindowAndItsControlsStandAtTheFormsPixels) {
    skipUnlessAt96Dpi();
    RECT frame{};
    ::GetWindowRect(form().handle(), &frame);
    // The form's own place is on the screen, unlike the controls' places, which are relative to
    // its client area.
    EXPECT_EQ(Place(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top),
              kWindow);
    EXPECT_EQ(controlPlaces(), (std::vector<Place>{kButton1, kButton2, kMemo1, kMemo2}));
}

TEST_F(Win32WindowTest, CaptionTextsAndStylesAreTheForms) {
    const HWND hwnd = form().handle();
    EXPECT_EQ(textOf(hwnd), texts::kCaption);
    EXPECT_EQ(textOf(form().button1()), texts::kUnpackButton);
    EXPECT_EQ(textOf(form().button2()), texts::kRepackButton);
    EXPECT_EQ(logLines(), std::vector<std::string>{});
    EXPECT_FALSE(textOf(form().memo2()).empty());

    const LONG_PTR style = styleOf(hwnd);
    for (const LONG_PTR bit :
         {WS_CAPTION, WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX}) {
        // Compared with the whole mask and not with zero: WS_CAPTION consists of two bits, and one
        // of them alone would pass a non-zero test.
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    }
    EXPECT_EQ(::GetMenu(hwnd), nullptr);
    // A window class may name a system colour in place of a brush, as the colour's index plus one.
    EXPECT_EQ(::GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);

    // Memo1: a rich edit that scrolls down and wraps, not read-only; Memo2 wraps, no bars.
    wchar_t className[64] = {};
    ::GetClassNameW(form().memo1(), className, 64);
    // Window class names do not depend on case, hence the comparison without it.
    EXPECT_EQ(_wcsicmp(className, MSFTEDIT_CLASS), 0) << sys::win::utf8(className);
    const LONG_PTR memo1 = styleOf(form().memo1());
    EXPECT_EQ(memo1 & (WS_VSCROLL | ES_MULTILINE), WS_VSCROLL | ES_MULTILINE);
    // Wrapping has no style of its own: a multi-line edit wraps when both WS_HSCROLL and
    // ES_AUTOHSCROLL are absent.
    EXPECT_EQ(memo1 & (WS_HSCROLL | ES_AUTOHSCROLL | ES_READONLY), 0);
    const LONG_PTR memo2 = styleOf(form().memo2());
    EXPECT_EQ(memo2 & ES_MULTILINE, ES_MULTILINE);
    EXPECT_EQ(memo2 & (WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL | ES_READONLY), 0);
}

TEST_F(Win32WindowTest, EveryControlUsesMsSansSerifOf11Pixels) {
    const int dpi = sys::win::dpiOf(form().handle());
    // Memo1 is left out here because a rich edit is asked for its character format instead,
    // further down.
    const HWND controls[] = {form().button1(), form().button2(), form().memo2()};
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(controls[0], WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    for (const HWND control : controls) {
        // The very same font handle, not just an equal font: the controls share one object.
        EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), font);
    }
    LOGFONTW description{};
    ASSERT_NE(::GetObjectW(font, sizeof(description), &description), 0);
    EXPECT_STREQ(description.lfFaceName, L"MS Sans Serif");
    // A negative height asks for the height of the characters without their internal leading. At
    // 144 dpi, 16.5 rounds to 17, so -17 is expected.
    EXPECT_EQ(description.lfHeight, -::MulDiv(11, dpi, 96));
    EXPECT_EQ(description.lfWeight, FW_NORMAL);
    EXPECT_FALSE(description.lfItalic);
    EXPECT_FALSE(description.lfUnderline);

    // The rich edit keeps the font as its text's default format, its height in twips.
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    ::SendMessageW(form().memo1(), EM_GETCHARFORMAT, SCF_DEFAULT,
                   reinterpret_cast<LPARAM>(&format));
    EXPECT_STREQ(format.szFaceName, L"MS Sans Serif");
    // A twip is 1/1440 inch, so 11 pixels at 96 to the inch are 165 twips. The screen's dpi has no
    // part in it, as the measure is a physical one.
    EXPECT_EQ(format.yHeight, ::MulDiv(11, 1440, 96));
    EXPECT_EQ(format.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE), 0u);
}

TEST_F(Win32WindowTest, TabGoesButton1Button2Memo1Memo2AndNoButtonIsTheDefault) {
    const HWND hwnd = form().handle();
    const HWND order[] = {form().button1(), form().button2(), form().memo1(), form().memo2()};
    for (std::size_t i = 0; i < 4; ++i) {
        // The remainder closes the ring: after Memo2 (3) comes (3 + 1) % 4 = 0, Button1. The next
        // check walks the same ring backwards, as Shift+Tab does.
        EXPECT_EQ(::GetNextDlgTabItem(hwnd, order[i], FALSE), order[(i + 1) % 4]) << i;
        EXPECT_EQ(::GetNextDlgTabItem(hwnd, order[(i + 1) % 4], TRUE), order[i]) << i;
    }
    for (const HWND button : {form().button1(), form().button2()}) {
        EXPECT_EQ(styleOf(button) & BS_TYPEMASK, BS_PUSHBUTTON);
        const int id = ::GetDlgCtrlID(button);
        // Dialog handling turns Enter and Escape into these two ids, so a button carrying one of
        // them would be pressed by the key.
        EXPECT_NE(id, IDOK);
        EXPECT_NE(id, IDCANCEL);
    }
}

TEST_F(Win32WindowTest, EnterAndEscapeOpenNoDialogAndCloseNothing) {
    const HWND hwnd = form().handle();
    // What IsDialogMessage sends for Enter and Escape in a form without a default button.
    ::SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    ::SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    // The keys themselves, on each control.
    for (const HWND control :
         {form().button1(), form().button2(), form().memo1(), form().memo2()}) {
        for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}}) {
            ::PostMessageW(control, WM_KEYDOWN, key, 1);
            ::PostMessageW(control, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
            MSG message;
            // Only looks, without taking the message: serveEvents has to fetch it so that it goes
            // the way of a real key. The range also holds WM_CHAR, so characters made from the key
            // presses are served before the next key.
            while (::PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) {
                window->serveEvents();
            }
        }
    }
    // A few more rounds, so that a dialog or box set off by the keys has the chance to appear
    // before the checks.
    for (int i = 0; i < 5; ++i) {
        window->serveEvents();
    }
    EXPECT_TRUE(chooser->calls.empty());
    EXPECT_TRUE(window->isOpen());
    EXPECT_TRUE(window->seenBoxes.empty());
}

TEST_F(Win32WindowTest, ResizingMovesNoControlAndASmallWindowScrolls) {
    skipUnlessAt96Dpi();
    const HWND hwnd = form().handle();
    const std::vector<Place> original = controlPlaces();
    const auto resize = [hwnd](int width, int height) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    };
    const auto scrollable = [hwnd](int bar) {
        SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(hwnd, bar, &info);
        // nMax belongs to the range, hence the + 1: a range of 0 to 504 with a page of 505 leaves
        // nothing to scroll.
        return static_cast<int>(info.nPage) < info.nMax - info.nMin + 1;
    };

    // Larger than the 313 by 505 pixels the controls take up, so no bar has anything to scroll.
    resize(700, 800);
    EXPECT_EQ(controlPlaces(), original);
    EXPECT_FALSE(scrollable(SB_HORZ));
    EXPECT_FALSE(scrollable(SB_VERT));

    // Smaller than that extent in both directions, so both bars are needed; the controls still
    // must not move or shrink.
    resize(200, 250);
    EXPECT_EQ(controlPlaces(), original);
    EXPECT_TRUE(scrollable(SB_HORZ));
    EXPECT_TRUE(scrollable(SB_VERT));

    // Scrolled to the end, Memo2's bottom right corner is the client area's.
    ::SendMessageW(hwnd, WM_VSCROLL, SB_BOTTOM, 0);
    ::SendMessageW(hwnd, WM_HSCROLL, SB_BOTTOM, 0);
    // The client rectangle starts at 0, 0, so its right and bottom can be compared directly with
    // places in the client area.
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const Place memo2 = placeOf(form().memo2());
    EXPECT_EQ(memo2.right(), client.right);
    EXPECT_EQ(memo2.bottom(), client.bottom);
    // Scrolling shifts the control but must not change its size.
    EXPECT_EQ(memo2.width, kMemo2.width);

    // Back at the top, and large again: every control where it was, no scroll bar.
    ::SendMessageW(hwnd, WM_VSCROLL, SB_TOP, 0);
    ::SendMessageW(hwnd, WM_HSCROLL, SB_TOP, 0);
    EXPECT_EQ(controlPlaces(), original);
    resize(700, 800);
    EXPECT_EQ(controlPlaces(), original);
    EXPECT_FALSE(scrollable(SB_VERT));
}

TEST_F(Win32WindowTest, TheLogsMenuHasTheEditItemsAndSaveLogAs) {
    // The menu is built without being shown, so its items can be read with no user at hand; the
    // test owns it and destroys it.
    const HMENU menu = form().makeLogMenu();
    std::vector<std::string> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        // Separators have no text and are left out of the comparison.
        if (text[0] != L'\0') {
            items.push_back(sys::win::utf8(text));
        }
    }
    ::DestroyMenu(menu);
    EXPECT_EQ(items, (std::vector<std::string>{"&Undo", "Cu&t", "&Copy", "&Paste", "&Delete",
                                               "Select &All", texts::kSaveLogAs}));
}

// New lines go in at the top, so positions held by the user's selection go stale with each one.
// The range 0 to 5 has to become 6 to 11 to stay on "older".
TEST_F(Win32WindowTest, ANewLineKeepsTheUsersSelectionOnItsText) {
    form().insertLogLine("older line", false);
    const HWND memo = form().memo1();
    // "older" selected by the user.
    ::SendMessageW(memo, EM_SETSEL, 0, 5);
    form().insertLogLine("newer", true);
    CHARRANGE selection{};
    ::SendMessageW(memo, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 6);  // "newer" and its paragraph mark came before it
    EXPECT_EQ(selection.cpMax, 11);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"newer", "older line"}));
    // Only the line given with true counts as a failure.
    EXPECT_EQ(window->failureLines(), std::vector<std::string>{"newer"});
    ::SendMessageW(memo, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 6) << "reading the colours keeps the selection too";
}

TEST_F(Win32WindowTest, TheLogTakesMoreThanTheControlsDefaultLimit) {
    // 34 lines of a thousand characters and a number come to more than 34,000 characters, beyond
    // the 32,767 a rich edit accepts unless told otherwise.
    const std::string line(1000, 'x');
    for (int i = 0; i < 34; ++i) {
        form().insertLogLine(line + std::to_string(i), false);
    }
    const std::vector<std::string> lines = logLines();
    // Stops the test on a wrong count, as front() and back() must not be called on an empty list.
    ASSERT_EQ(lines.size(), 34u);
    // The newest line stands first.
    EXPECT_EQ(lines.front(), line + "33");
    EXPECT_EQ(lines.back(), line + "0");
}

TEST_F(Win32WindowTest, AFullLogSaysSoOnceAndTheRestGoesToAFileInTheDocumentsFolder) {
    form().insertLogLine("before", false);
    // The floor is static and so applies to every form of the process, not just this one.
    win32::TForm1::setLogRoomFloor(UINT64_MAX);  // no room: the log is full from here on
    form().insertLogLine("first after", false);
    form().insertLogLine("second after", true);
    // Set to 192 MiB before the first ASSERT, which could leave the test and let later forms start
    // with a log that takes nothing.
    win32::TForm1::setLogRoomFloor(std::uint64_t{192} << 20);
    const std::vector<std::string> lines = logLines();
    // Two lines only: the notice and "before". Neither line inserted afterwards shows in the
    // window, and the second brings no second notice.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "before");
    const std::string prefix = "日志已满,其余的行写入:";
    ASSERT_EQ(lines.front().rfind(prefix, 0), 0u) << lines.front();
    // The notice itself is marked as a failure. "second after" was one too, but it went to the
    // file and so is not listed.
    EXPECT_EQ(window->failureLines(), std::vector<std::string>{lines.front()});
    const std::string file = lines.front().substr(prefix.size());
    // A search limited to position 0 finds the text only at the start, so this asks whether the
    // path begins with the documents folder.
    EXPECT_EQ(file.rfind(sys::documentsFolder(), 0), 0u) << file;
    // The file runs from oldest to newest, the reverse of the window's order, and does not tell
    // failures apart.
    EXPECT_EQ(readFile(file), "first after\nsecond after\n");
    // The new driver is built first, and the assignment then destroys the old one; the file is
    // removed after that, as Windows refuses to remove a file held open without delete sharing.
    window = makeWindowDriver(std::make_unique<FakeChooser>());  // the old one closes the file
    std::filesystem::remove(pathOf(file));
}

TEST_F(Win32WindowTest, DroppedImagesAreTakenByTheirSuffixInAnyCase) {
    writeFile(dir / "FW.HXF", imageWithHeader(imageBody({{"a.bin", "a"}})));
    writeFile(dir / "fw.hxf.txt", "not an image");
    // The file with the wrong suffix comes first, so it must be passed over rather than end the
    // drop.
    window->dropFiles({dir / "fw.hxf.txt", dir / "FW.HXF"});
    // Unpacking runs as a job, so the output can be read only once the jobs are done.
    waitForJobs();
    EXPECT_EQ(readFile(dir / "out_hxf/a.bin"), "a");
    EXPECT_TRUE(chooser->calls.empty());
}

TEST_F(Win32WindowTest, WhatAnEventOfTheWindowRaisesIsShownInTheErrorBoxAndTheWindowGoesOn) {
    // Raised in a call handed over to the window's thread: never through the system's frames.
    form().post([] { throw std::runtime_error("posted"); });
    // The posted call runs only when the window's messages are served, so the box is waited for
    // and not expected at once.
    waitUntil([this] { return !window->seenBoxes.empty(); });
    ASSERT_EQ(window->seenBoxes.size(), 1u);
    // The box closes the exception's text with a full stop.
    EXPECT_EQ(window->seenBoxes[0].text, "posted.");
    EXPECT_EQ(window->seenBoxes[0].icon, SeenBox::Icon::Error);
    EXPECT_TRUE(window->seenBoxes[0].ownedByWindow);
    EXPECT_TRUE(window->isOpen());
}

TEST_F(Win32WindowTest, TheSessionMayEndAndItsEndClosesTheWindow) {
    EXPECT_NE(::SendMessageW(form().handle(), WM_QUERYENDSESSION, 0,
                             static_cast<LPARAM>(ENDSESSION_LOGOFF)),
              0);
    // The query only asks whether the session may end; agreeing to it must not close anything yet.
    EXPECT_TRUE(window->isOpen());
    // An end that was called off keeps the window.
    ::SendMessageW(form().handle(), WM_ENDSESSION, FALSE, static_cast<LPARAM>(ENDSESSION_LOGOFF));
    EXPECT_TRUE(window->isOpen());
    ::SendMessageW(form().handle(), WM_ENDSESSION, TRUE, static_cast<LPARAM>(ENDSESSION_LOGOFF));
    // The signal is kept for the whole process and would reach the jobs of later tests if it
    // stayed set.
    sys::clearStopSignal();  // recorded for the jobs, as on Ctrl+C
    EXPECT_FALSE(window->isOpen());
    // The driver still owns the form after its window has closed, so the form can be asked.
    EXPECT_TRUE(form().closed());
}

}  // namespace
}  // namespace hxf::test
