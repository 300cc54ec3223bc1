/*
 * Looks up a path's status and tests write access to a folder; a failed lookup gives nullopt
 * whatever the reason.
 */
#include "../FileStatus.h"

#include <sys/stat.h>
#include <unistd.h>

#include "PosixStatus.h"

namespace sys {

std::optional<FileStatus> statusOf(const std::string& path, Links links) {
    struct stat info {};
    const int result =
        links == Links::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (result != 0) {
        return std::nullopt;
    }
    return statusFrom(info);
}

bool mayWriteIn(const std::string& folder) {
    // Making an entry in a folder takes search permission as well as write permission.
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace sys
