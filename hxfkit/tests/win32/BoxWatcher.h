// Answers the message boxes of the test's thread as a user would: a thread timer, which the
// boxes' own modal loops serve too, finds an open box, records what it shows, runs the
// driver's whileBoxOpen and presses the button the driver's answer picks.
#pragma once

#include <windows.h>

#include <vector>

#include "WindowDriver.h"

namespace hxf::test {

class BoxWatcher {
public:
    // Boxes go into `driver`'s seenBoxes; `owner` is the main window they should be modal to.
    explicit BoxWatcher(WindowDriver& driver);
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    void setOwner(HWND owner) { m_owner = owner; }

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    void answerOpenBox();

    WindowDriver& m_driver;
    HWND m_owner = nullptr;
    UINT_PTR m_timer = 0;
};

// What `box` shows, and its visible buttons in order.
SeenBox readBox(HWND box, HWND owner, std::vector<HWND>* buttons);
// The visible message box of this thread, or null.
HWND openBox();

}  // namespace hxf::test
