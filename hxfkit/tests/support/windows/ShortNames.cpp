// The Windows form: GetShortPathNameW.
#include "ShortNames.h"

#include <windows.h>

#include "sys/windows/Win32.h"

namespace hxf::test {

std::string shortNameOf(const std::string& path) {
    const std::wstring wide = sys::win::wide(path);
    std::wstring shortPath(MAX_PATH, L'\0');
    const DWORD length =
        ::GetShortPathNameW(wide.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
    // On success the length leaves out the closing NUL; for a buffer too small it is the size
    // needed, NUL included. So a length of MAX_PATH or more means nothing usable was written.
    if (length == 0 || length >= shortPath.size()) {
        return {};
    }
    shortPath.resize(length);
    const std::string name = sys::win::utf8(shortPath.substr(shortPath.rfind(L'\\') + 1));
    // A short name equal to the long one is no second spelling, and counts as none.
    return name == sys::win::utf8(wide.substr(wide.rfind(L'\\') + 1)) ? std::string() : name;
}

}  // namespace hxf::test
