// The first program of the Windows build: prints one line of UTF-8 text the way the programs
// will, WriteConsoleW to a console and the UTF-8 bytes themselves to a file or a pipe. It shows
// that the cross compiler, the static link and wine work together before the system layer's
// Windows form exists.
#include <windows.h>

#include <string>
#include <string_view>

namespace {

std::wstring wideFromUtf8(std::string_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int wideSize =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wideSize);
    return wide;
}

bool writeLine(HANDLE out, std::string_view line) {
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        const std::wstring wide = wideFromUtf8(line);
        DWORD written = 0;
        return WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) != 0;
    }
    DWORD written = 0;
    return WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) != 0 &&
           written == line.size();
}

}  // namespace

int main() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    return writeLine(out, "Windows console probe: 固件 动画 ✓\n") ? 0 : 1;
}
