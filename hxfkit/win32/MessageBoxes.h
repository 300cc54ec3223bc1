// The window's boxes, as the system's message boxes, each modal to `owner` (which may be null
// when no window could be made).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace hxf::win32 {

// A worker's message: `text`, below it `detail` when there is one, an OK button, no icon.
void showMessageBox(HWND owner, const std::string& text, const std::string& caption,
                    const std::string& detail);
// The application's error box: an OK button and the error icon.
void showErrorBox(HWND owner, const std::string& title, const std::string& text);
// A question, below it `detail` when there is one, with a button for each of `answers` (two
// or three), the last the default and the answer to Escape, to the box's close button and to
// dismissQuestions; the index of the answer.
std::size_t choose(HWND owner, const std::string& title, const std::string& question,
                   const std::string& detail, const std::vector<std::string>& answers);
// Every question open on this thread answers as its last button would.
void dismissQuestions();

}  // namespace hxf::win32
