// The wildcards of a command line where no shell expands them: cmd and PowerShell pass `*`
// and `?` to a program as typed, so on Windows the program expands them itself, after its
// options are known and only in the arguments that name inputs.
#pragma once

#include <string>
#include <vector>

namespace sys {

// `arguments`, each one whose last part holds `*` or `?` replaced by the regular files of
// its folder whose names match that part (names/Wildcard.h), in Explorer's order, each named
// as the folder part typed followed by the file's name ("frames\boot_*.bmp" gives
// "frames\boot_01.bmp"). Hidden and system files, names beginning with '.' and folders never
// match; an argument that matches nothing, or whose folder cannot be read, stays as typed and
// fails where it is opened, with its reason. On POSIX, whose shells have expanded them
// already, the arguments as given.
std::vector<std::string> expandWildcards(const std::vector<std::string>& arguments);

}  // namespace sys
