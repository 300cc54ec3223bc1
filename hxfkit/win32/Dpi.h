// The screen resolution the window is drawn at. The program tells the system that it scales
// itself, so that the system does not stretch its pixels (blurred text) on screens of more
// than 96 dots per inch.
#pragma once

#include <windows.h>

namespace hxf::win32 {

// Per monitor where the system knows it (Windows 10 1703 and later), for the whole screen
// otherwise. Called once, before the first window.
void makeProcessDpiAware();
// The dots per inch of the monitor `window` is on, or of the screen when the system cannot
// tell per window (or `window` is null).
int dpiOf(HWND window);

}  // namespace hxf::win32
