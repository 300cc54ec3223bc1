// How this system writes paths, and which names its file system takes: '/' between
// folders on POSIX; on Windows '\' (a '/' accepted and turned into '\'), drive and share
// roots, and the Windows name rules (names/WindowsNames.h).
#pragma once

#include <string>
#include <string_view>

namespace sys {

// Everything before the last separator; a root keeps its separator ("/x" gives "/"; on
// Windows "C:\x" gives "C:\", "\\server\share\x" gives "\\server\share\"). A path
// without a separator gives ".".
std::string folderOf(const std::string& path);
// What separates folders in a path: '/' on POSIX, '\\' on Windows.
char pathSeparator();
// `folder` and `name` joined by one separator.
std::string joinPath(const std::string& folder, std::string_view name);
// `path` made absolute against the current folder (not resolved: links and ".." stay).
std::string absolutePath(const std::string& path);
// `text` as one word of a command typed into this system's shell (sh; cmd.exe on Windows):
// as it is when it holds only plain characters, quoted otherwise.
std::string shellWord(const std::string& text);
// True where file names follow the Windows rules: no device names, no trailing dot or
// space, none of <>:"|?* or control bytes, names that differ only in ASCII case are one
// file, and a name must be GBK to be turned into a file name.
bool fileNamesAreWindows();

}  // namespace sys
