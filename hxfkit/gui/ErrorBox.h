// The application's error box in Qt's form, for exceptions before the main window is there.
#pragma once

#include <functional>

namespace hxf {

// Runs `fn`; an exception that escapes it is shown in the error box (runShowingErrors): modal,
// with an OK button and an error icon, its title the application title of the program the
// user started.
void runGuarded(const std::function<void()>& fn);

}  // namespace hxf
