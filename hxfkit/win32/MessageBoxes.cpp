#include "MessageBoxes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "sys/windows/Win32.h"

namespace hxf::win32 {

namespace {

// The captions the next message box of this thread gets for its buttons: the system's box
// has fixed captions, set here as the box is activated, before it shows.
struct ButtonCaptions {
    std::vector<std::pair<int, std::wstring>> captions;  // by the button's id
    HHOOK hook = nullptr;
    HWND box = nullptr;
};
thread_local ButtonCaptions* t_captions = nullptr;
// The questions open on this thread, newest last.
thread_local std::vector<HWND> t_questions;

LRESULT CALLBACK setCaptions(int code, WPARAM wParam, LPARAM lParam) {
    ButtonCaptions* captions = t_captions;
    if (code == HCBT_ACTIVATE && captions != nullptr) {
        captions->box = reinterpret_cast<HWND>(wParam);
        for (const auto& [id, caption] : captions->captions) {
            ::SetDlgItemTextW(captions->box, id, caption.c_str());
        }
        t_questions.push_back(captions->box);
        // Only the box itself: a window it might open later keeps its own.
        t_captions = nullptr;
    }
    return ::CallNextHookEx(captions != nullptr ? captions->hook : nullptr, code, wParam, lParam);
}

int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    return ::MessageBoxW(owner, sys::win::wide(text).c_str(), sys::win::wide(caption).c_str(),
                         type);
}

std::string withDetail(const std::string& text, const std::string& detail) {
    return detail.empty() ? text : text + "\n\n" + detail;
}

}  // namespace

void showMessageBox(HWND owner, const std::string& text, const std::string& caption,
                    const std::string& detail) {
    messageBox(owner, withDetail(text, detail), caption, MB_OK);
}

void showErrorBox(HWND owner, const std::string& title, const std::string& text) {
    messageBox(owner, text, title, MB_OK | MB_ICONERROR);
}

std::size_t choose(HWND owner, const std::string& title, const std::string& question,
                   const std::string& detail, const std::vector<std::string>& answers) {
    // The system's boxes with two and three buttons, Cancel last: the answer to Escape and
    // to the close button.
    const bool three = answers.size() >= 3;
    const std::vector<int> ids =
        three ? std::vector<int>{IDYES, IDNO, IDCANCEL} : std::vector<int>{IDOK, IDCANCEL};
    ButtonCaptions captions;
    for (std::size_t i = 0; i < ids.size() && i < answers.size(); ++i) {
        captions.captions.emplace_back(ids[i], sys::win::wide(answers[i]));
    }
    captions.hook = ::SetWindowsHookExW(WH_CBT, setCaptions, nullptr, ::GetCurrentThreadId());
    t_captions = &captions;
    const UINT type =
        (three ? MB_YESNOCANCEL | MB_DEFBUTTON3 : MB_OKCANCEL | MB_DEFBUTTON2) | MB_ICONQUESTION;
    const int answer = messageBox(owner, withDetail(question, detail), title, type);
    t_captions = nullptr;
    if (captions.hook != nullptr) {
        ::UnhookWindowsHookEx(captions.hook);
    }
    std::erase(t_questions, captions.box);
    const auto found = std::find(ids.begin(), ids.end(), answer);
    return found == ids.end() ? ids.size() - 1 : static_cast<std::size_t>(found - ids.begin());
}

void dismissQuestions() {
    for (const HWND box : t_questions) {
        ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    }
}

}  // namespace hxf::win32
