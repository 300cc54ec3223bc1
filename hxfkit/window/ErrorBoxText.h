// The texts of the application's error box, how an exception on the window's thread reaches
// the user.
#pragma once

#include <functional>
#include <string>

namespace hxf {

// The box's text: the message, with a full stop added when the message is not empty and
// its last byte sorts after '.'.
std::string errorBoxText(const std::string& message);
// The box's title: the program file's name without its folder, cut before its first dot,
// every letter after the first in lower case ("/opt/HXFKIT.bin" gives "Hxfkit").
std::string applicationTitle(const std::string& programPath);

// Runs `fn`; an exception that escapes it is given to `show` as the error box's text: a
// std::exception's message through errorBoxText, any other exception an empty text.
void runShowingErrors(const std::function<void()>& fn,
                      const std::function<void(const std::string& text)>& show);

}  // namespace hxf
