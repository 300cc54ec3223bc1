// The running program's own file, and the home folder of the user it runs for.
#pragma once

#include <string>

namespace sys {

// Its full path, as the kernel knows it. Throws Error when the system cannot tell.
std::string runningProgramPath();
// The user's home folder: $HOME, or the password database's entry when HOME is unset or
// empty (on Windows, the user's profile folder). Throws Error when neither tells.
std::string homeFolder();

}  // namespace sys
