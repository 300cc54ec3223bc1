// The rules of Windows file names and paths, as plain string functions, so that they are
// the same on every platform: the Windows build names its files by them, and the Linux
// build can say which names a Windows machine could not take.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace names {

// Why one part of a path (UTF-8, between two separators) cannot be a Windows file name, or
// nothing when it can: "a device name" (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-COM9,
// LPT0-LPT9 and COM¹²³, LPT¹²³, in any case, with any extension: Windows opens the device),
// "holds a control byte" (0x01-0x1F), "holds ':'" and the like for <>:"|?*, "ends in a dot"
// and "ends in a space" (Windows drops them, so the file gets another name). "." and ".."
// and an empty part are not file names and never a hazard here.
std::optional<std::string> windowsNameHazard(std::string_view part);

// What Windows compares when it looks for a file of the name `part`: the part without its
// trailing dots and spaces (Windows drops them), its letters folded as caseFolded folds them.
// Two parts of one key are one file there: "A.txt", "a.txt." and "a.txt " are "a.txt". A
// part of dots and spaces alone keeps them.
std::string windowsFileKey(std::string_view part);

// The path with every '/' turned into '\'.
std::string windowsSlashes(std::string path);

// How much of a Windows path ('\' between folders) is its root: "C:\" or "C:" of a drive,
// "\" of the current drive, "\\server\share\" of a share, and the same after "\\?\"
// ("\\?\C:\", "\\?\UNC\server\share\"). 0 for a relative path.
std::size_t windowsRootLength(std::string_view path);

// The folder of a Windows path: everything before the last '\' or ':'. A root keeps its
// '\' ("C:\x" gives "C:\", "\x" gives "\", "\\server\share\x" gives "\\server\share\"),
// a drive its ':' ("C:x" gives "C:"); a path without either gives ".".
std::string windowsFolderOf(std::string_view path);

// `folder` and `name` joined by one '\' (none after a root's '\' or a drive's ':').
std::string windowsJoinPath(std::string_view folder, std::string_view name);

}  // namespace names
