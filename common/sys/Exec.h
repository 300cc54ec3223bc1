// Handing the process over to another program.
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

}  // namespace sys
