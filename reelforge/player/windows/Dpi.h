// The resolution the --play window is laid out at. reelforge.exe's manifest tells the system
// that the program scales its windows itself on each monitor, so that the system never
// stretches (and blurs) the frame's pixels.
#pragma once

#include <windows.h>

namespace reelforge::win32 {

// The dots per inch of the monitor `window` is on, or of the whole screen when the system
// cannot tell per window (before Windows 10 1607) or `window` is null.
int dpiOf(HWND window);

// The outer size of a window of `style` whose client area is `width` × `height` at `dpi`.
SIZE windowSizeFor(int width, int height, DWORD style, int dpi);

}  // namespace reelforge::win32
