// Scrolls a window's client area over its controls when the area is smaller than the one the
// controls cover: the two scroll bars, their requests, and the controls moved with the view.
#pragma once

#include <windows.h>

namespace hxf::win32 {

class ScrolledClient {
public:
    // `window` has the WS_HSCROLL and WS_VSCROLL styles.
    explicit ScrolledClient(HWND window) : m_window(window) {}

    // The area the controls now cover (after they were laid out anew at the corner) and how
    // far one click on an arrow scrolls; the view is at the corner again.
    void setExtent(int width, int height, int line);
    // Fits the bars to the client area's size (on WM_SIZE and after setExtent).
    void update();
    // A request of one of the bars (SB_HORZ, SB_VERT): WM_HSCROLL, WM_VSCROLL.
    void scroll(int bar, int request);

private:
    void scrollTo(int x, int y);

    HWND m_window;
    int m_width = 0;
    int m_height = 0;
    int m_line = 0;
    int m_x = 0;
    int m_y = 0;
    bool m_updating = false;
};

}  // namespace hxf::win32
