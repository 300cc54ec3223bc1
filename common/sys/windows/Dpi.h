// The screen resolution a window is drawn at. The programs tell the system that they scale
// their windows themselves, so that it does not stretch their pixels (blurred text, a
// blurred frame) on screens of more than 96 dots per inch.
#pragma once

#include <windows.h>

namespace sys::win {

// Per monitor where the system knows it (Windows 10 1703 and later), for the whole screen
// otherwise. Called once, before the first window.
void makeProcessDpiAware();
// The dots per inch of the monitor `window` is on, or of the screen when the system cannot
// tell per window (before Windows 10 1607) or `window` is null.
int dpiOf(HWND window);
// The outer size of a window of `style` whose client area is `width` × `height` at `dpi`.
SIZE windowSizeFor(int width, int height, DWORD style, int dpi);

}  // namespace sys::win
