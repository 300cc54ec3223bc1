// exit-status PROGRAM ARGS...: runs PROGRAM as a Windows parent does and prints its exit
// status as GetExitCodeProcess gives it, in hexadecimal ("exit 0xC000013A"). It lets the
// console's control events pass to the child, as a shell does while it waits.
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "sys/Console.h"
#include "sys/windows/CommandLine.h"
#include "sys/windows/Win32.h"

namespace {

BOOL WINAPI letChildDecide(DWORD /*event*/) {
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    sys::useConsoleStreams();
    const std::vector<std::string> arguments = sys::programArguments(argc, argv);
    if (arguments.size() < 2) {
        return 2;
    }
    const std::wstring program = sys::win::wide(arguments[1]);
    std::wstring line = sys::win::commandLineOf({arguments.begin() + 1, arguments.end()});
    ::SetConsoleCtrlHandler(letChildDecide, TRUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &child) == 0) {
        std::cout << "cannot start: error " << ::GetLastError() << std::endl;
        return 2;
    }
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(child.hProcess, &status);
    char text[32];
    std::snprintf(text, sizeof(text), "exit 0x%08lX", static_cast<unsigned long>(status));
    std::cout << text << std::endl;
    return 0;
}
