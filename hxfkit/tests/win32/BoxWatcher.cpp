/*
 * Answers the message boxes of one thread from a timer that the boxes' own message loops serve.
 * Each tick reaches the current watcher through a thread-local pointer, looks for a visible dialog
 * among the thread's windows, reads it into a SeenBox, adds that to the driver's list and presses
 * the chosen button. The timer is stopped while a box is being answered and set again afterwards.
 * A watcher must be made and destroyed on the thread whose boxes it answers, one at a time.
 */
#include "BoxWatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sys/windows/Win32.h"

namespace hxf::test {

namespace {

constexpr UINT kIntervalMs = 10;
// The timer callback gets no pointer of the caller's, so it finds its watcher here.
thread_local BoxWatcher* t_watcher = nullptr;

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

std::string textOf(HWND window) {
    // One more character than the text, for the terminating null; the count GetWindowTextW returns
    // leaves it out, and the resize cuts it off.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return sys::win::utf8(text);
}

BOOL CALLBACK collect(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

SeenBox::Icon iconKind(HICON icon) {
    if (icon == nullptr) {
        return SeenBox::Icon::None;
    }
    // The system's shared icons: the same handle each time they are loaded.
    if (icon == ::LoadIconW(nullptr, MAKEINTRESOURCEW(32513))) {  // IDI_ERROR
        return SeenBox::Icon::Error;
    }
    if (icon == ::LoadIconW(nullptr, MAKEINTRESOURCEW(32514))) {  // IDI_QUESTION
        return SeenBox::Icon::Question;
    }
    return SeenBox::Icon::Other;
}

}  // namespace

HWND openBox() {
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), collect, reinterpret_cast<LPARAM>(&windows));
    for (const HWND window : windows) {
        // "#32770" is the system's window class for dialogs, message boxes included.
        if (classOf(window) == L"#32770" && ::IsWindowVisible(window)) {
            return window;
        }
    }
    return nullptr;
}

SeenBox readBox(HWND box, HWND owner, std::vector<HWND>* buttons) {
    SeenBox seen;
    seen.title = textOf(box);
    seen.ownedByWindow = owner != nullptr && ::GetWindow(box, GW_OWNER) == owner;
    std::vector<HWND> children;
    ::EnumChildWindows(box, collect, reinterpret_cast<LPARAM>(&children));
    std::string text;
    for (const HWND child : children) {
        if (!::IsWindowVisible(child)) {
            continue;  // a box may keep the buttons it does not offer, hidden
        }
        const std::wstring kind = classOf(child);
        if (_wcsicmp(kind.c_str(), L"Static") == 0) {
            const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
            // The type of a static control is a number in the low style bits, not a flag, so it is
            // masked out and compared whole.
            if ((style & SS_TYPEMASK) == SS_ICON) {
                seen.icon =
                    iconKind(reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0)));
            } else if (text.empty()) {
                text = textOf(child);
            }
        } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
            seen.buttons.push_back(textOf(child));
            if (buttons != nullptr) {
                buttons->push_back(child);
            }
        }
    }
    // The first blank line parts text from detail: "Failed\n\na.hxf" gives "Failed" and "a.hxf".
    // Without one, find gives npos and the whole text is kept.
    const std::size_t detail = text.find("\n\n");
    seen.text = text.substr(0, detail);
    seen.detail = detail == std::string::npos ? "" : text.substr(detail + 2);
    return seen;
}

BoxWatcher::BoxWatcher(WindowDriver& driver) : m_driver(driver) {
    t_watcher = this;
    // Without a window the id passed is ignored and the system returns a new one, which KillTimer
    // needs later.
    m_timer = ::SetTimer(nullptr, 0, kIntervalMs, onTimer);
}

BoxWatcher::~BoxWatcher() {
    if (m_timer != 0) {
        ::KillTimer(nullptr, m_timer);
    }
    t_watcher = nullptr;
}

void CALLBACK BoxWatcher::onTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (t_watcher != nullptr) {
        t_watcher->answerOpenBox();
    }
}

void BoxWatcher::answerOpenBox() {
    const HWND box = openBox();
    // KillTimer does not take back a tick already in the queue, so one may still arrive while a
    // box is being answered; m_timer is 0 then.
    if (box == nullptr || m_timer == 0) {
        return;
    }
    // No second look while this box is answered: whileBoxOpen may serve events.
    ::KillTimer(nullptr, m_timer);
    m_timer = 0;
    std::vector<HWND> buttons;
    const SeenBox seen = readBox(box, m_owner, &buttons);
    m_driver.seenBoxes.push_back(seen);
    if (m_driver.whileBoxOpen) {
        m_driver.whileBoxOpen();
    }
    // A driver without an answer function gets the first visible button pressed.
    const std::size_t index = m_driver.answer ? m_driver.answer(seen) : 0;
    if (index < buttons.size()) {
        ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(buttons[index]), BN_CLICKED),
                       reinterpret_cast<LPARAM>(buttons[index]));
    } else {
        ADD_FAILURE() << "the box has no button " << index;
        ::SendMessageW(box, WM_CLOSE, 0, 0);
    }
    // Set again only now, so that the next box is found in its turn.
    m_timer = ::SetTimer(nullptr, 0, kIntervalMs, onTimer);
}

}  // namespace hxf::test
