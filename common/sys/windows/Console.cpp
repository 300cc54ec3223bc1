#include <iostream>

#include "../Console.h"
#include "ConsoleStream.h"
#include "Win32.h"
// After windows.h, which it needs.
#include <shellapi.h>

namespace sys {

// The UTF-16 command line, not argv, which holds it in the ANSI code page (and loses every
// character that page lacks).
std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        result.push_back(win::utf8(arguments[i]));
    }
    ::LocalFree(arguments);
    return result;
}

void useConsoleStreams() {
    // Never freed: std::cout is flushed at the program's end, after static objects are gone.
    auto* output = new win::ConsoleStreamBuf(::GetStdHandle(STD_OUTPUT_HANDLE));
    auto* error = new win::ConsoleStreamBuf(::GetStdHandle(STD_ERROR_HANDLE));
    std::cout.rdbuf(output);
    std::cerr.rdbuf(error);
    std::clog.rdbuf(error);  // one buffer, so that their lines keep their order
}

}  // namespace sys
