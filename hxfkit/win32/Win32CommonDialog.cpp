#include "Win32CommonDialog.h"

#include <commdlg.h>

#include <vector>

#include "sys/windows/Win32.h"

namespace hxf::win32 {

namespace {

// Room for a path of the long form's length, far beyond MAX_PATH.
constexpr std::size_t kPathRoom = 32768;

}  // namespace

std::wstring systemFilter(const std::string& filter) {
    std::wstring list;
    for (const FileType& type : fileTypes(filter)) {
        list += sys::win::wide(type.description);
        list += L'\0';
        for (std::size_t i = 0; i < type.patterns.size(); ++i) {
            list += (i == 0 ? L"" : L";") + sys::win::wide(type.patterns[i]);
        }
        list += L'\0';
    }
    list += L'\0';
    return list;
}

bool Win32CommonDialog::ShowOpen() {
    return show(false);
}

bool Win32CommonDialog::ShowSave() {
    return show(true);
}

bool Win32CommonDialog::show(bool save) {
    const std::wstring filter = systemFilter(Filter);
    const std::wstring folder = sys::win::wide(InitDir);
    std::vector<wchar_t> file(kPathRoom, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // No default extension: a name typed without one is taken as it is. The working folder
    // stays where it was.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // A dialog that fails (CommDlgExtendedError) reports nothing more than a cancelled one:
    // both start no job.
    const BOOL chosen = save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
    if (!chosen) {
        return false;
    }
    FileName = sys::win::utf8(file.data());
    return true;
}

}  // namespace hxf::win32
