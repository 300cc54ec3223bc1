// Stands in for hxfkit-window.exe in the tests of hxfkit.exe's start of its window: writes its
// own file and each of its arguments (argv[0] first), a line each in UTF-8, to
// "arguments.txt" beside itself; then waits for the test to create "release" there (which it
// does only after hxfkit.exe has returned), writes "released", and creates "done".
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          length, nullptr, nullptr);
    return bytes;
}

void writeFile(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

}  // namespace

int main() {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring own(self);
    const std::wstring folder = own.substr(0, own.find_last_of(L'\\') + 1);

    std::string lines = utf8(own) + "\n";
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 0; i < count; ++i) {
        lines += utf8(arguments[i]) + "\n";
    }
    ::LocalFree(arguments);
    writeFile(folder + L"arguments.txt", lines);

    // Only a guard against a hang: a hxfkit.exe that waits for its window never returns for
    // the test to release this one.
    bool released = false;
    for (int i = 0; i < 6000 && !released; ++i) {
        released = ::GetFileAttributesW((folder + L"release").c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!released) {
            ::Sleep(10);
        }
    }
    writeFile(folder + L"arguments.txt", lines + (released ? "released\n" : "not released\n"));
    writeFile(folder + L"done", "");
    return 0;
}
