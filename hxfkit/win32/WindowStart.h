// The window program's start-up: the main window, shown, its event loop until it closes, and
// the error box for an exception that escapes them.
#pragma once

#include <string>
#include <vector>

namespace hxf::win32 {

// `arguments` are the program's (its own path first, then images to unpack at once).
// Returns the exit status: 0, also after an error shown in the error box.
int runWindow(const std::vector<std::string>& arguments);

}  // namespace hxf::win32
