/*
 * Turns the running process into another program by execv, which returns only when it fails; errno
 * then comes back as the error code.
 */
#include "../Exec.h"

#include <unistd.h>

#include <cerrno>

namespace sys {

std::error_code replaceProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return {errno, std::generic_category()};
}

}  // namespace sys
