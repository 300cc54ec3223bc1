// Memo1, the status log, over a rich edit control: the newest line on top, failure lines in
// red, the user's selection kept while lines arrive.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "WindowDesign.h"

namespace hxf::win32 {

// The colour of failure lines.
inline constexpr COLORREF kFailureColour =
    RGB(design::kFailureColour.red, design::kFailureColour.green, design::kFailureColour.blue);

class LogMemo {
public:
    // Takes over `richEdit`: lifts its length limit, takes no undo steps for lines and wraps
    // long lines where every form of the log does (LineBreaks.h).
    explicit LogMemo(HWND richEdit);

    // Puts `line` on top, in the failure colour when `failure`; the user's selection and view
    // stay on the text they were on. Costs the same however long the log is.
    void insertLine(const std::string& line, bool failure);
    // Calls `each` with every line as shown, top first, and whether it is in the failure
    // colour; without the empty line after the last line break.
    void forEachLine(const std::function<void(const std::string& line, bool failure)>& each) const;
    // Every line, top first, as forEachLine gives them.
    void forEachLine(const std::function<void(const std::string& line)>& each) const;

    HWND handle() const { return m_hwnd; }

private:
    bool inFailureColour(LONG first, LONG end) const;

    HWND m_hwnd;
};

}  // namespace hxf::win32
