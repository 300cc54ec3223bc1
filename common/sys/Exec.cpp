#include "sys/Exec.h"

#include <unistd.h>

#include <cerrno>

namespace sys {

std::filesystem::path runningProgramPath() {
    // Linux names the file of every process in /proc; a readlink of it is one call.
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw std::system_error(error, "cannot read /proc/self/exe");
    }
    return path;
}

std::error_code replaceProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // The pointers borrow from `arguments`, so its strings must stay in place until execv.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return {errno, std::generic_category()};
}

}  // namespace sys
