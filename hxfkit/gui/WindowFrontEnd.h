// How the workers reach the window: their calls run on the window's thread while they wait,
// their lines go to Memo1 of Form1, their message boxes are owned by Form1.
#pragma once

#include <functional>

#include "hxf/jobs/FrontEnd.h"

namespace hxf {

// Runs `fn` on the application's thread and returns when it has returned; at once when
// called there. Needs a QApplication.
void runOnWindowThread(const std::function<void()>& fn);

// The window as a worker's front end.
FrontEnd windowFrontEnd();

}  // namespace hxf
