/*
 * Answers questions about the running process and its user from /proc, the environment and the
 * user database; the functions that have nothing to do here return a neutral value.
 */
#include "../RunningProgram.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "../Error.h"

namespace sys {

void restrictLibrarySearch() {}

std::string documentsFolder() {
    return homeFolder();
}

std::uint64_t addressSpaceLeft() {
    return UINT64_MAX;
}

std::string systemLibraryPath(const std::string& name) {
    return name;
}

std::string runningProgramPath() {
    constexpr const char* kSelf = "/proc/self/exe";
    std::vector<char> buffer(256);
    while (true) {
        const ssize_t length = ::readlink(kSelf, buffer.data(), buffer.size());
        if (length < 0) {
            throw Error(errno, "read", kSelf);
        }
        // readlink() says nothing about truncation: a full buffer may be a cut path.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        // A path of exactly 256 bytes fills the first buffer and is read again with 512.
        buffer.resize(buffer.size() * 2);
    }
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    // An unset or empty HOME falls back to the user database. The strings of the entry lie in this
    // buffer, so the result is copied out before it goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (found == nullptr || found->pw_dir == nullptr) {
        // getpwuid_r() returns 0 when the user simply has no entry, hence ENOENT.
        throw Error(error != 0 ? error : ENOENT, "find", "the home folder");
    }
    return found->pw_dir;
}

}  // namespace sys
