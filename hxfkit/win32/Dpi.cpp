/*
 * Declares the process DPI aware and reads the resolution of a window, trying the newer user32
 * functions first and falling back to calls that older systems have too. Both public functions
 * find the newer ones by name at run time, and a null result leads to the fallback.
 */
#include "Dpi.h"

namespace hxf::win32 {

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
            // Zero is the system's answer for an invalid window; the screen's value is used then.
            if (const UINT dpi = getForWindow(window); dpi != 0) {
                return static_cast<int>(dpi);
            }
        }
    }
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // 96 is the resolution of unscaled Windows screens.
    return dpi > 0 ? dpi : 96;
}

}  // namespace hxf::win32
