#include "../RunningProgram.h"

#include <vector>

#include <shlobj.h>

#include "Win32.h"

namespace sys {

void restrictLibrarySearch() {
    // SetDefaultDllDirectories is there from Windows 8, and on Windows 7 with KB2533623:
    // looked up, so that the programs still start without it.
    using SetDefault = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const auto setDefault = kernel == nullptr
                                ? nullptr
                                : reinterpret_cast<SetDefault>(reinterpret_cast<void*>(
                                      ::GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault == nullptr || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        ::SetDllDirectoryW(L"");  // at least the current folder is left out
    }
}

std::string systemLibraryPath(const std::string& name) {
    std::vector<wchar_t> folder(MAX_PATH);
    const UINT length = ::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0 || length >= folder.size()) {
        win::throwLastError("find", "the system folder");
    }
    return win::utf8(std::wstring(folder.data(), length)) + '\\' + name;
}

std::string runningProgramPath() {
    // The path may be longer than MAX_PATH: the buffer grows until the whole of it fits
    // (a cut path fills the buffer exactly).
    std::vector<wchar_t> buffer(MAX_PATH);
    while (true) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            win::throwLastError("find", "the running program");
        }
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            if (path.rfind(L"\\\\?\\", 0) == 0 && path.rfind(L"\\\\?\\UNC\\", 0) != 0) {
                path.erase(0, 4);  // shown as the user would write it
            }
            return win::utf8(path);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string documentsFolder() {
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path);
    if (FAILED(result)) {
        ::CoTaskMemFree(path);
        win::throwSystemError(static_cast<DWORD>(HRESULT_CODE(result)), "find",
                              "the documents folder");
    }
    std::string folder = win::utf8(path);
    ::CoTaskMemFree(path);
    return folder;
}

std::uint64_t addressSpaceLeft() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) {
        return UINT64_MAX;
    }
    return status.ullAvailVirtual;
}

std::string homeFolder() {
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &path);
    if (FAILED(result)) {
        ::CoTaskMemFree(path);
        win::throwSystemError(static_cast<DWORD>(HRESULT_CODE(result)), "find", "the home folder");
    }
    std::string folder = win::utf8(path);
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace sys
