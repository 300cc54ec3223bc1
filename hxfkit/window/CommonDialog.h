// The file chooser CD1: a starting folder, one filter and the chosen file's path, shown as a
// modal open or save dialog. Each window has its own form of it (Qt's dialogs, the Windows
// common dialogs); tests put a fake in its place that returns a chosen path.
#pragma once

#include <string>
#include <vector>

namespace hxf {

class TCommonDialog_MS {
public:
    TCommonDialog_MS() = default;
    virtual ~TCommonDialog_MS() = default;
    TCommonDialog_MS(const TCommonDialog_MS&) = delete;
    TCommonDialog_MS& operator=(const TCommonDialog_MS&) = delete;

    // Full path (UTF-8) of the file chosen by the last dialog that was not cancelled.
    std::string FileName;
    // File types as descriptions and patterns between vertical bars: "Images|*.hxf".
    std::string Filter;
    // The folder the dialogs start in (UTF-8).
    std::string InitDir;

    // Each shows its modal dialog and returns true when a file was chosen; a cancelled
    // dialog returns false and leaves FileName as it was.
    virtual bool ShowOpen() = 0;
    virtual bool ShowSave() = 0;
};

// One file type of a filter: "Text file|*.txt;*.log" gives {"Text file", {"*.txt", "*.log"}}.
struct FileType {
    std::string description;
    std::vector<std::string> patterns;
};

// The file types of `filter`, in order; a description without patterns gets "*".
std::vector<FileType> fileTypes(const std::string& filter);

}  // namespace hxf
