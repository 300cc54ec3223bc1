// The whole program: the plain conversion, and the modes that read, show and build
// animations from any picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Options.h"

namespace reelforge {

// Runs a mode other than the plain conversion. Throws UsageError for operands it cannot take.
int runMode(const Options& options, std::ostream& out);

// `arguments` are the command-line arguments after the program name.
int runProgram(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace reelforge
