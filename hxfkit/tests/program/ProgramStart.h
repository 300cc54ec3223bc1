// Linux only: a child program started on descriptors the test chooses, waited for apart.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace hxf::test {

// Starts `argv` (argv[0] is the program's path) with the test's environment, its standard
// output on `out` and its standard error on `errors` (descriptors of the test's).
pid_t startProgram(const std::vector<std::string>& argv, int out, int errors);

// Waits for `pid`; its exit status, or -1 when a signal ended it (then `*signal` holds it).
int waitForProgram(pid_t pid, int* signal = nullptr);

// `argv` run by env(1) without a display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
// unset, then `settings` (NAME=VALUE) set.
std::vector<std::string> withoutDisplay(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& settings = {});

}  // namespace hxf::test
