// A console window that Windows made for this program alone: the one Explorer opens when a
// console program is started by a double click or a drop. It closes the moment the program
// ends, so a program started there waits for a key after its last line, or its lines would
// vanish unread.
#pragma once

#include <ostream>

namespace sys {

// Whether this process has a console of its own: the console holds no other process (no
// shell, script or parent program shares it), its window is shown, and standard input and
// output are that console rather than a file or a pipe. Always false on POSIX.
bool hasOwnConsoleWindow();

// Writes "Press any key to close this window" on `out` and returns once a key is pressed in
// the console (a key going down; what was typed before is discarded). Does nothing on
// POSIX.
void waitForKeyToClose(std::ostream& out);

}  // namespace sys
