// The full path of the running program file, as the kernel knows it.
#pragma once

#include <string>

namespace reelforge {

// Throws EInOutError when /proc cannot tell.
std::string runningProgramPath();

}  // namespace reelforge
