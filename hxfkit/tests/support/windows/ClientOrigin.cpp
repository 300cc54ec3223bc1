// Prints where the client area of hxfkit's main window (window class TForm1) begins on the
// screen, "X Y", for a test that clicks its controls from outside: under wine without a window
// manager the X window is the whole window, frame and caption included. Exit status 1 while
// there is no such window.
#include <windows.h>

#include <cstdio>

int main() {
    const HWND window = ::FindWindowW(L"TForm1", nullptr);
    POINT origin{0, 0};
    if (window == nullptr || !::ClientToScreen(window, &origin)) {
        return 1;
    }
    std::printf("%ld %ld\n", origin.x, origin.y);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
