#include "../PathSyntax.h"

#include <vector>

#include "Win32.h"
#include "names/WindowsNames.h"

namespace sys {

std::string folderOf(const std::string& path) {
    return names::windowsFolderOf(names::windowsSlashes(path));
}

char pathSeparator() {
    return '\\';
}

std::string joinPath(const std::string& folder, std::string_view name) {
    return names::windowsJoinPath(names::windowsSlashes(folder), name);
}

std::string absolutePath(const std::string& path) {
    const std::wstring given = win::wide(names::windowsSlashes(path));
    if (given.rfind(L"\\\\?\\", 0) == 0) {
        return path;  // the long form is absolute already
    }
    std::vector<wchar_t> full(given.size() + MAX_PATH);
    for (;;) {
        const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()),
                                                full.data(), nullptr);
        if (length == 0) {
            return names::windowsSlashes(path);  // the call that uses it says why
        }
        if (length < full.size()) {
            return win::utf8(std::wstring_view(full.data(), length));
        }
        full.resize(length + 1);
    }
}

std::string shellWord(const std::string& text) {
    // cmd.exe takes a path with spaces or its own special characters between double quotes;
    // a Windows file name holds no double quote.
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-./\\+,:@=") == std::string::npos;
    return plain ? text : "\"" + text + "\"";
}

bool fileNamesAreWindows() {
    return true;
}

}  // namespace sys
