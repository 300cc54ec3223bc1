// hxfkit's window: the application, its main window and the event loop.
#pragma once

#include <QApplication>
#include <QStringList>
#include <memory>

#include "CommonDialog.h"

namespace hxf {

// Creates the application; without a display, says so in one line on standard error and
// ends the program with exit status 1.
std::unique_ptr<QApplication> startWindowApplication(int& argc, char** argv);

// Creates the application and runs the window until it is closed, after starting an unpack
// of each of `images`. Returns 0. Without a display, says so in one line on standard error
// and ends the program with exit status 1.
int runWindow(int argc, char** argv, const QStringList& images = {});

// Within a running QApplication: creates the main window as Form1 (with `cd1` as its file
// chooser, null for the real one), shows it, starts an unpack of each of `images` and runs
// the event loop until it is closed. An exception on the way is shown in the error box.
// Returns 0.
int showMainWindow(std::unique_ptr<TCommonDialog_MS> cd1 = nullptr, const QStringList& images = {});

}  // namespace hxf
