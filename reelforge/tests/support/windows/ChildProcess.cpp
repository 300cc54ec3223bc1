// The Windows form of runChild: CreateProcessW with the standard output and error on
// inheritable files, the exit code through GetExitCodeProcess. The options that only a POSIX
// child can have (a umask, a file size limit, an output device) fail the test that asks.
#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "TestFiles.h"
#include "sys/windows/Win32.h"

namespace reelforge::test {

namespace {

// One argument quoted so that the child's CommandLineToArgvW (the C runtime's rules) gives
// it back unchanged: backslashes double only before a quote or the closing quote.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L'"';
}

// The test's environment with `extra` set on top, as CreateProcessW's block: each
// "NAME=value" ended by a zero, the block by one more.
std::wstring environmentBlock(const std::vector<std::string>& extra) {
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* variable = strings; *variable != L'\0'; variable += wcslen(variable) + 1) {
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
    return block + L'\0';
}

class InheritedFile {
public:
    explicit InheritedFile(const std::filesystem::path& path) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        m_handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(m_handle, INVALID_HANDLE_VALUE) << ::GetLastError();
    }
    ~InheritedFile() { ::CloseHandle(m_handle); }
    InheritedFile(const InheritedFile&) = delete;
    InheritedFile& operator=(const InheritedFile&) = delete;

    HANDLE handle() const { return m_handle; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

std::string textOf(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
    ChildResult result;
    if (options.stdoutPath || options.umask || options.fileSizeLimit) {
        ADD_FAILURE() << "a Windows child has no output device, umask or file size limit";
        return result;
    }
    TempDir dir;
    const std::filesystem::path outPath = dir.path() / "out";
    const std::filesystem::path errorsPath = dir.path() / "errors";
    {
        const InheritedFile out(outPath);
        const InheritedFile errors(errorsPath);
        std::wstring commandLine = quoted(sys::win::wide(program));
        for (const std::string& argument : arguments) {
            commandLine += L" " + quoted(sys::win::wide(argument));
        }
        std::wstring environment = environmentBlock(options.environment);
        const std::wstring folder =
            options.workingDirectory ? sys::win::wide(*options.workingDirectory) : L"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out.handle();
        startup.hStdError = errors.handle();
        PROCESS_INFORMATION process{};
        const std::wstring path = sys::win::wide(program);
        if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                              CREATE_UNICODE_ENVIRONMENT, environment.data(),
                              folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
            ADD_FAILURE() << "cannot start " << program << ": error " << ::GetLastError();
            return result;
        }
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        EXPECT_TRUE(::GetExitCodeProcess(process.hProcess, &code));
        result.exitStatus = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    result.output = textOf(outPath);
    result.errors = textOf(errorsPath);
    return result;
}

}  // namespace reelforge::test
