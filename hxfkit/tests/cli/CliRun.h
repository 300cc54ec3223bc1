// Runs hxfkit's command line in this process with captured streams.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace hxf::test {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

inline CliRun runCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace hxf::test
