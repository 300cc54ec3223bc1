// Starting the window's application, which opens the display.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hxf {

// Creates the application. Qt ends a program that finds no display with a page of advice
// ("Reinstalling the application may fix this problem") and an abort; here
// `sayNoDisplay(reason)` writes one line instead and the program ends with exit status 1.
// Qt's other messages on the way are passed on once the display is open.
std::unique_ptr<QApplication> startApplication(
    int& argc, char** argv, const std::function<void(const std::string& reason)>& sayNoDisplay);

// Why no display could be opened: the environment names none, or what Qt said of it
// (`messages`, oldest first).
std::string noDisplayReason(bool displayNamed, const std::vector<std::string>& messages);

}  // namespace hxf
