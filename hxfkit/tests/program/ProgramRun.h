// The real programs, run as child processes by the tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace hxf::test {

// Starts `argv` (argv[0] is the program's path) with the test's environment, its standard
// output on `out` and its standard error on `errors` (descriptors of the test's).
pid_t startProgram(const std::vector<std::string>& argv, int out, int errors);

struct ProgramRun {
    pid_t pid = -1;
    // The exit status, or -1 when a signal ended the program.
    int exitStatus = -1;
    // The signal that ended it, or 0.
    int signal = 0;
    std::string output;
    std::string errors;
};

// Runs `argv` to its end with its standard output and error captured.
ProgramRun runProgram(const std::vector<std::string>& argv);

// Waits for `pid`; its exit status, or -1 when a signal ended it (then `*signal` holds it).
int waitForProgram(pid_t pid, int* signal = nullptr);

// `argv` run by env(1) without a display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
// unset, then `settings` (NAME=VALUE) set.
std::vector<std::string> withoutDisplay(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& settings = {});

}  // namespace hxf::test
