// How the workers reach the Qt window: their calls run on the window's thread while they
// wait.
#pragma once

#include <functional>

namespace hxf {

// Runs `fn` on the application's thread and returns when it has returned; at once when
// called there. Needs a QApplication.
void runOnWindowThread(const std::function<void()>& fn);

}  // namespace hxf
