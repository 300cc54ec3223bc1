// The running program's own file, and the home folder of the user it runs for.
#pragma once

#include <cstdint>
#include <string>

namespace sys {

// Libraries load from the system's own folder only, never from the program's folder or the
// current one, where a file of a library's name could be planted (Windows; elsewhere the
// loader never looks there). Called first thing in each program.
void restrictLibrarySearch();

// The path of the system's library `name` (Windows: in the system folder), to load it by.
std::string systemLibraryPath(const std::string& name);

// Its full path, as the kernel knows it. Throws Error when the system cannot tell.
std::string runningProgramPath();
// The user's home folder: $HOME, or the password database's entry when HOME is unset or
// empty (on Windows, the user's profile folder). Throws Error when neither tells.
std::string homeFolder();
// The user's documents folder (Windows' Documents; elsewhere the home folder). Throws Error
// when the system cannot tell.
std::string documentsFolder();
// How much more memory this process may still take, in bytes: what is left of its address
// space (Windows); elsewhere as much as it likes (SIZE_MAX), the system says no itself.
std::uint64_t addressSpaceLeft();

}  // namespace sys
