// The whole program: the plain conversion, and the modes that read, show and build
// animations from any picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace reelforge {

// `arguments` are the command-line arguments after the program name. Lines go to `out`, each
// ending in a line feed. Returns the exit status (ExitStatus.h).
int runProgram(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace reelforge
