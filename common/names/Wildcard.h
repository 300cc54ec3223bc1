// The wildcards of a Windows command line, matched by the program itself: cmd and PowerShell
// pass `*` and `?` through as typed, and the system's own matching also matches the 8.3
// short names, which the user never sees.
#pragma once

#include <string_view>

namespace names {

// Whether `text` holds a `*` or a `?`.
bool hasWildcard(std::string_view text);

// Whether the file name `name` (UTF-8) matches `pattern`: `*` any run of characters, none
// included, `?` exactly one UTF-8 character, anything else itself, ASCII letters in either
// case (as Windows compares names) and every other character exactly.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace names
