/*
 * Runs a program to its end and returns its exit code, process id and output. The child writes its
 * output and errors into two files in a temporary folder, through handles it inherits. Once it has
 * ended and the handles here are closed, the files are read back. Files, unlike pipes, need no
 * reading while the child runs. If the child cannot be started, startError says why and the output
 * stays empty.
 */
#include "CapturedRun.h"

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TempFolder.h"
#include "sys/windows/CommandLine.h"
#include "sys/windows/Win32.h"

namespace common::test {

namespace {

// The test's environment with `extra` set on top, as CreateProcessW's block: each
// "NAME=value" ended by a zero, the block by one more.
std::wstring environmentBlock(const std::vector<std::string>& extra) {
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    // The strings lie one after another, each with its own zero, and an empty one marks the end.
    for (const wchar_t* variable = strings; *variable != L'\0';
         variable += std::wcslen(variable) + 1) {
        const std::wstring text(variable);
        // Names such as "=C:" (a drive's folder) start with their '='.
        const std::wstring name = text.substr(0, text.find(L'=', 1) + 1);
        bool replaced = false;
        for (const std::string& setting : extra) {
            replaced = replaced || sys::win::wide(setting).starts_with(name);
        }
        if (!replaced) {
            block += text + L'\0';
        }
    }
    ::FreeEnvironmentStringsW(strings);
    for (const std::string& setting : extra) {
        block += sys::win::wide(setting) + L'\0';
    }
    // The result has zeros inside it, so it must be passed on as a whole and not as a C string.
    return block + L'\0';
}

class InheritedFile {
public:
    explicit InheritedFile(const std::filesystem::path& path) {
        // TRUE marks the handle as inheritable. Without it the child would get a handle value that
        // means nothing in its own process.
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        m_handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~InheritedFile() {
        if (m_handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(m_handle);
        }
    }
    // A copy would close the same handle a second time.
    InheritedFile(const InheritedFile&) = delete;
    InheritedFile& operator=(const InheritedFile&) = delete;

    HANDLE handle() const { return m_handle; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

CapturedRun runCaptured(const std::string& program, const std::vector<std::string>& argv,
                        const CapturedRunOptions& options) {
    TempDir dir;
    const std::filesystem::path outPath = dir.path() / "out";
    const std::filesystem::path errorsPath = dir.path() / "errors";
    CapturedRun run;
    {
        // The inner scope closes both handles before the files are read, and before the folder is
        // removed.
        const InheritedFile out(outPath);
        const InheritedFile errors(errorsPath);
        if (out.handle() == INVALID_HANDLE_VALUE || errors.handle() == INVALID_HANDLE_VALUE) {
            run.startError =
                "cannot make the files for its output: error " + std::to_string(::GetLastError());
            return run;
        }
        // Not const, because CreateProcessW may write into the command line it is given.
        std::wstring commandLine = sys::win::commandLineOf(argv);
        std::wstring environment = environmentBlock(options.environment);
        const std::wstring folder =
            options.workingDirectory ? sys::win::wide(*options.workingDirectory) : L"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // STARTF_USESTDHANDLES applies to all three streams, so the input has to be handed on
        // explicitly as well.
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out.handle();
        startup.hStdError = errors.handle();
        PROCESS_INFORMATION process{};
        // The file to run comes from `program`, while argv forms just the command line the child
        // sees. TRUE lets the child inherit the handles. A null folder starts it in the test's own
        // current folder.
        if (!::CreateProcessW(sys::win::wide(program).c_str(), commandLine.data(), nullptr, nullptr,
                              TRUE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                              folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
            run.startError = "error " + std::to_string(::GetLastError());
            return run;
        }
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        // Asked after the wait, as a process still running would report STILL_ACTIVE. A failure is
        // noted without returning, so the process handles are still closed and the output is still
        // collected.
        if (!::GetExitCodeProcess(process.hProcess, &code)) {
            run.startError = "no exit code: error " + std::to_string(::GetLastError());
        }
        run.pid = static_cast<long>(process.dwProcessId);
        run.exitCode = code;
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    run.output = contentsOf(outPath);
    run.errors = contentsOf(errorsPath);
    return run;
}

}  // namespace common::test
