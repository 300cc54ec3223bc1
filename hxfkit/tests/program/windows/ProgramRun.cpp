// The Windows form of runProgram: CreateProcessW with the standard output and error on
// inheritable files, the exit code through GetExitCodeProcess.
#include "ProgramRun.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "TestSupport.h"

namespace hxf::test {
namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                             static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          text.data(), length);
    return text;
}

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

}  // namespace

ProgramRun runProgram(const std::vector<std::string>& argv) {
    TempDir dir;
    const std::filesystem::path outPath = dir.path() / "out";
    const std::filesystem::path errorsPath = dir.path() / "errors";
    ProgramRun run;
    {
        const InheritedFile out(outPath);
        const InheritedFile errors(errorsPath);
        std::wstring commandLine;
        for (const std::string& argument : argv) {
            commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(argument));
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out.handle();
        startup.hStdError = errors.handle();
        PROCESS_INFORMATION process{};
        const std::wstring program = wide(argv.at(0));
        if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                              nullptr, nullptr, &startup, &process)) {
            ADD_FAILURE() << "cannot start " << argv[0] << ": error " << ::GetLastError();
            return run;
        }
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        EXPECT_TRUE(::GetExitCodeProcess(process.hProcess, &code));
        run.pid = static_cast<long>(process.dwProcessId);
        run.exitStatus = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    run.output = readFile(outPath);
    run.errors = readFile(errorsPath);
    return run;
}

}  // namespace hxf::test
