// reelforge --play FILE.ani: the animation in a window (Qt's on Linux, Win32's on Windows).
#pragma once

#include <ostream>
#include <string>

namespace reelforge {

// Linux: true when DISPLAY or WAYLAND_DISPLAY names a display a window can open on.
bool hasDisplay();

// Shows the window until it is closed, or until a stop signal (Interruption.h) closes it;
// then returns 128 + the signal, and the program is to end by it. On Linux, without a
// display, says so in one line and returns 1 without starting Qt's window system; when the
// display named cannot be opened, says so in one line and ends the program with exit status 1.
int playAnimation(const std::string& path, int fps, int zoom, std::ostream& out);

}  // namespace reelforge
