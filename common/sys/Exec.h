// Handing the process over to another program, or starting one beside it.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace sys {

// Replaces the running program with `program`, which sees `arguments` as its argv (the first
// is its name); the process keeps its id, open files and signal mask, so whoever started it
// sees no difference. Returns only when the system refused, with its reason.
[[nodiscard]] std::error_code replaceProgram(const std::filesystem::path& program,
                                             const std::vector<std::string>& arguments);

// Starts `program` as a process of its own, which sees `arguments` as its argv (the first is
// its name), and returns at once without waiting for it; it inherits no handle. Returns the
// system's reason when it could not start. Written for Windows, where a program of the
// windows subsystem is started this way (the Linux build hands over with replaceProgram).
[[nodiscard]] std::error_code startProgram(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments);

}  // namespace sys
