// The running program's own file.
#pragma once

#include <string>

namespace sys {

// Its full path, as the kernel knows it. Throws Error when the system cannot tell.
std::string runningProgramPath();

}  // namespace sys
