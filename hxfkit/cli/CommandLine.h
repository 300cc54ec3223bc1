// hxfkit's command line: the verbs beyond the window, each running the same worker that
// the window runs, with its lines on standard output.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hxf {

// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Whether `args` (without the program's name) are one or more paths of existing files and the
// first is no verb: what Explorer passes a program that files were dropped on.
bool areOnlyFiles(const std::vector<std::string>& args);

// `args` without the program's name.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hxf
