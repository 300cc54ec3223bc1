// A terminal outlives the programs it runs: nothing to wait for.
#include "../ConsoleWindow.h"

namespace sys {

bool hasOwnConsoleWindow() {
    return false;
}

void waitForKeyToClose(std::ostream&) {}

}  // namespace sys
