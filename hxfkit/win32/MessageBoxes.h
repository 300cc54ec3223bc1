// The window's boxes, as the system's message boxes, each modal to `owner` (which may be null
// when no window could be made).
#pragma once

#include <windows.h>

#include <string>

namespace hxf::win32 {

// A worker's message: `text`, below it `detail` when there is one, an OK button, no icon.
void showMessageBox(HWND owner, const std::string& text, const std::string& caption,
                    const std::string& detail);
// The application's error box: an OK button and the error icon.
void showErrorBox(HWND owner, const std::string& title, const std::string& text);
// A question with the buttons `yes` and `no`, `no` the default and the answer to Escape and
// to the box's close button; true when `yes` was pressed.
bool ask(HWND owner, const std::string& title, const std::string& question, const std::string& yes,
         const std::string& no);

}  // namespace hxf::win32
