// Starting a test's helper program as a Windows parent does, and reading what it printed.
#pragma once
#include <windows.h>

#include <string>

namespace common::test {

struct ChildRun {
    DWORD exitCode = 0;
    std::string output;  // its standard output, byte for byte
};

// The helper program `name` in the test program's own folder.
std::wstring programBeside(const std::wstring& name);
// Runs `commandLine` (UTF-16, as given to CreateProcessW) with its standard output in a pipe.
ChildRun runChild(const std::wstring& program, const std::wstring& commandLine);

}  // namespace common::test
