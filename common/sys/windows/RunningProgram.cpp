#include "../RunningProgram.h"

#include <vector>

#include <shlobj.h>

#include "Win32.h"

namespace sys {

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
