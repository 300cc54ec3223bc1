// The application's error box: how an exception on the window's thread reaches the user.
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace hxf {

// The box's text: the message, with a full stop added when the message is not empty and
// its last byte sorts after '.'.
QString errorBoxText(const std::string& message);
// The box's title: the program file's name without its folder, cut before its first dot,
// every letter after the first in lower case ("/opt/HXFKIT.bin" gives "Hxfkit").
QString applicationTitle(const QString& programPath);

// Shows the error box for `message`, modal, with an OK button and an error icon.
void showErrorBox(const std::string& message);
// Runs `fn`; an exception that escapes it is shown in the error box. A std::exception
// shows its message; any other exception an empty box.
void runGuarded(const std::function<void()>& fn);

}  // namespace hxf
