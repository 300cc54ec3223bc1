// Pictures dropped on reelforge.exe in Explorer arrive as its arguments, with no output named
// and no console to read a usage line in: they become an animation beside the first of them.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace reelforge {

// Where the animation of pictures whose first is `firstPicture` goes: FIRST.ani beside it
// (FIRST being its name without the extension), or, when `isTaken` says that name is in
// use, FIRST-2.ani, FIRST-3.ani, … the first that is not: a drop never replaces a file.
std::string droppedAnimationPath(const std::string& firstPicture,
                                 const std::function<bool(const std::string&)>& isTaken);

// Whether `arguments` are one or more regular files that read as pictures, as a drop gives.
bool areDroppedPictures(const std::vector<std::string>& arguments);

// For a program in a console window of its own (sys::hasOwnConsoleWindow): `arguments` that
// are all pictures are a drop, made through --fit into droppedAnimationPath of the first in
// Explorer's order, a line saying what was written; any other arguments run as typed
// (runProgram). Returns the exit status.
int runInOwnConsoleWindow(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace reelforge
