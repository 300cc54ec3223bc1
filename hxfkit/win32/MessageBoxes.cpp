#include "MessageBoxes.h"

#include "sys/windows/Win32.h"

namespace hxf::win32 {

namespace {

// The captions the next message box of this thread gets for its OK and Cancel buttons: the
// system's box has fixed captions, set here as the box is activated, before it shows.
struct ButtonCaptions {
    std::wstring ok;
    std::wstring cancel;
    HHOOK hook = nullptr;
};
thread_local ButtonCaptions* t_captions = nullptr;

LRESULT CALLBACK setCaptions(int code, WPARAM wParam, LPARAM lParam) {
    ButtonCaptions* captions = t_captions;
    if (code == HCBT_ACTIVATE && captions != nullptr) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        ::SetDlgItemTextW(box, IDOK, captions->ok.c_str());
        ::SetDlgItemTextW(box, IDCANCEL, captions->cancel.c_str());
        // Only the box itself: a window it might open later keeps its own.
        t_captions = nullptr;
    }
    return ::CallNextHookEx(captions != nullptr ? captions->hook : nullptr, code, wParam, lParam);
}

int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    return ::MessageBoxW(owner, sys::win::wide(text).c_str(), sys::win::wide(caption).c_str(),
                         type);
}

}  // namespace

void showMessageBox(HWND owner, const std::string& text, const std::string& caption,
                    const std::string& detail) {
    messageBox(owner, detail.empty() ? text : text + "\n\n" + detail, caption, MB_OK);
}

void showErrorBox(HWND owner, const std::string& title, const std::string& text) {
    messageBox(owner, text, title, MB_OK | MB_ICONERROR);
}

bool ask(HWND owner, const std::string& title, const std::string& question, const std::string& yes,
         const std::string& no) {
    ButtonCaptions captions{sys::win::wide(yes), sys::win::wide(no), nullptr};
    captions.hook = ::SetWindowsHookExW(WH_CBT, setCaptions, nullptr, ::GetCurrentThreadId());
    t_captions = &captions;
    const int answer =
        messageBox(owner, question, title, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    t_captions = nullptr;
    if (captions.hook != nullptr) {
        ::UnhookWindowsHookEx(captions.hook);
    }
    return answer == IDOK;
}

}  // namespace hxf::win32
