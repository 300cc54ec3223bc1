// The real programs, run as child processes by the tests: the same interface on Linux
// (posix_spawn) and on Windows (CreateProcessW).
#pragma once

#include <string>
#include <vector>

namespace hxf::test {

struct ProgramRun {
    long pid = -1;
    // The exit status (on Windows the process's exit code), or -1 when a signal ended it.
    int exitStatus = -1;
    // The signal that ended it, or 0 (always 0 on Windows).
    int signal = 0;
    std::string output;
    std::string errors;
};

// Runs `argv` (argv[0] is the program's path, UTF-8) to its end with the test's environment
// and its standard output and error captured in files.
ProgramRun runProgram(const std::vector<std::string>& argv);

}  // namespace hxf::test
