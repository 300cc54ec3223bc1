#include "sys/windows/Dpi.h"

namespace sys::win {

namespace {

// The calls of newer systems, looked up so that the program still starts on older ones.
template <class Function>
Function user32Function(const char* name) {
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 == nullptr ? nullptr
                             : reinterpret_cast<Function>(
                                   reinterpret_cast<void*>(::GetProcAddress(user32, name)));
}

}  // namespace

void makeProcessDpiAware() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (const auto setContext = user32Function<SetContext>("SetProcessDpiAwarenessContext")) {
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
        if (setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)))) {
            return;
        }
    }
    ::SetProcessDPIAware();
}

int dpiOf(HWND window) {
    using GetForWindow = UINT(WINAPI*)(HWND);
    if (window != nullptr) {
        if (const auto getForWindow = user32Function<GetForWindow>("GetDpiForWindow")) {
            if (const UINT dpi = getForWindow(window); dpi != 0) {
                return static_cast<int>(dpi);
            }
        }
    }
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

SIZE windowSizeFor(int width, int height, DWORD style, int dpi) {
    RECT rect{0, 0, width, height};
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    // The frame's own thickness and caption at the monitor's resolution (Windows 10 1607 and
    // later); the main screen's before.
    const auto adjustForDpi = user32Function<AdjustForDpi>("AdjustWindowRectExForDpi");
    if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, 0, static_cast<UINT>(dpi))) {
        ::AdjustWindowRectEx(&rect, style, FALSE, 0);
    }
    return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace sys::win
