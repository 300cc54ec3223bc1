// The application's error box in Qt's form, for exceptions before the main window is there.
#pragma once

#include <functional>
#include <string>

namespace hxf {

// Shows the error box for `message`, modal, with an OK button and an error icon; its title
// is the application title of the program the user started.
void showErrorBox(const std::string& message);
// Runs `fn`; an exception that escapes it is shown in the error box. A std::exception
// shows its message; any other exception an empty box.
void runGuarded(const std::function<void()>& fn);

}  // namespace hxf
