#include "../ConsoleWindow.h"

#include "Win32.h"

namespace sys {

namespace {

bool isConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

bool hasOwnConsoleWindow() {
    // Room for one: the count comes back whole even when more processes share the console.
    DWORD processes[1] = {};
    if (::GetConsoleProcessList(processes, 1) != 1) {
        return false;
    }
    const HWND window = ::GetConsoleWindow();
    return window != nullptr && ::IsWindowVisible(window) != 0 && isConsole(STD_INPUT_HANDLE) &&
           isConsole(STD_OUTPUT_HANDLE);
}

void waitForKeyToClose(std::ostream& out) {
    out << "Press any key to close this window" << std::endl;
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    // A key pressed while the program ran is not the answer to this line.
    ::FlushConsoleInputBuffer(input);
    while (true) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (::ReadConsoleInputW(input, &record, 1, &read) == 0) {
            return;  // the console is gone: nobody is left to read the lines
        }
        if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
            return;
        }
    }
}

}  // namespace sys
