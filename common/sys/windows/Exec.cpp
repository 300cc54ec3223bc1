// Starting programs. Windows cannot put another program in a process: replaceProgram starts
// it as a child with the same standard handles, waits for it, and its exit status becomes this
// process's, so that whoever started this one sees the same as on Linux.
#include <algorithm>

#include "../Exec.h"
#include "CommandLine.h"
#include "Win32.h"

namespace sys {

namespace {

// Waiting for the child, this process lets the console's control events pass: the child gets
// them as well and ends as it chooses, and this one then ends with its status.
BOOL WINAPI letChildDecide(DWORD /*event*/) {
    return TRUE;
}

}  // namespace

std::error_code startProgram(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments) {
    std::wstring application = program.wstring();
    std::replace(application.begin(), application.end(), L'/', L'\\');
    std::wstring commandLine = win::commandLineOf(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    if (::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                         nullptr, nullptr, &startup, &child) == 0) {
        return {win::errnoOf(::GetLastError()), std::generic_category()};
    }
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    return {};
}

std::error_code replaceProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments) {
    std::wstring application = program.wstring();
    for (wchar_t& c : application) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    if (!program.has_extension()) {
        application += L".exe";  // as the system itself finds a program by its bare name
    }
    std::wstring commandLine = win::commandLineOf(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                         nullptr, nullptr, &startup, &child) == 0) {
        return {win::errnoOf(::GetLastError()), std::generic_category()};
    }
    ::CloseHandle(child.hThread);
    ::SetConsoleCtrlHandler(letChildDecide, TRUE);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::ExitProcess(status);
}

}  // namespace sys
