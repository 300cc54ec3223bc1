// How the workers reach the window: their calls run on the window's thread while they wait,
// their lines go to the window's status log (Memo1), their message boxes are owned by the
// window.
#pragma once

#include <functional>

#include "hxf/jobs/FrontEnd.h"

class QWidget;

namespace hxf {

class StatusLog;

// Runs `fn` on the application's thread and returns when it has returned; at once when
// called there. Needs a QApplication.
void runOnWindowThread(const std::function<void()>& fn);

// The window as a worker's front end: lines go to `memo1` (a failure line stands out), message
// boxes are owned by `window`. Both must outlive the workers given this front end.
FrontEnd windowFrontEnd(StatusLog& memo1, QWidget* window);

}  // namespace hxf
