/*
 * Starts a given program with its standard output in a pipe, gathers the bytes until the pipe
 * ends, and then takes the exit code. Standard input and error stay the test's own.
 */
#include "ChildProcess.h"

#include <stdexcept>
#include <vector>

namespace common::test {

std::wstring programBeside(const std::wstring& name) {
    std::vector<wchar_t> path(32768);
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring self(path.data(), length);
    // Without a separator find_last_of gives npos, and npos + 1 is 0, which leaves the name alone.
    return self.substr(0, self.find_last_of(L"\\/") + 1) + name;
}

ChildRun runChild(const std::wstring& program, const std::wstring& commandLine) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (::CreatePipe(&readEnd, &writeEnd, &inheritable, 0) == 0) {
        throw std::runtime_error("CreatePipe failed");
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    // CreateProcessW may write to its command line, so it gets a copy.
    std::wstring line = commandLine;
    PROCESS_INFORMATION child{};
    const BOOL started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                          nullptr, nullptr, &startup, &child);
    ::CloseHandle(writeEnd);
    if (started == 0) {
        ::CloseHandle(readEnd);
        throw std::runtime_error("CreateProcessW failed");
    }
    ChildRun run;
    char buffer[4096];
    DWORD got = 0;
    // Reading ends when the last write end closes, so the parent's copy is closed before this
    // loop. Waiting for the child first could hang: it may block on a full pipe.
    while (::ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) != 0 && got > 0) {
        run.output.append(buffer, got);
    }
    ::CloseHandle(readEnd);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    ::GetExitCodeProcess(child.hProcess, &run.exitCode);
    ::CloseHandle(child.hProcess);
    ::CloseHandle(child.hThread);
    return run;
}

}  // namespace common::test
