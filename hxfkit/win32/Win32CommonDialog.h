// CD1 on Windows: the system's open and save dialogs (GetOpenFileNameW, GetSaveFileNameW),
// modal to the main window.
#pragma once

#include <windows.h>

#include <string>

#include "CommonDialog.h"

namespace hxf::win32 {

class Win32CommonDialog : public TCommonDialog_MS {
public:
    // The dialogs are modal to `owner`.
    explicit Win32CommonDialog(HWND owner) : m_owner(owner) {}

    bool ShowOpen() override;
    bool ShowSave() override;

private:
    bool show(bool save);

    HWND m_owner;
};

// The dialogs' form of `filter`: each description and its patterns (";" between them)
// ended by a NUL, the list ended by another.
std::wstring systemFilter(const std::string& filter);

}  // namespace hxf::win32
