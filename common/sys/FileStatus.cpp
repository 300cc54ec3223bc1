/*
 * Asks the system about a path without opening it: stat or lstat fills the struct that statusFrom
 * turns into a FileStatus, and access tells whether a folder can be written in.
 */
#include "FileStatus.h"

#include <sys/stat.h>
#include <unistd.h>

#include "PosixStatus.h"

namespace sys {

std::string_view kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Regular:
            return "a regular file";
        case FileKind::Folder:
            return "a folder";
        case FileKind::Link:
            return "a symbolic link";
        case FileKind::Fifo:
            return "a FIFO";
        case FileKind::Device:
            return "a device";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Other:
            break;
    }
    return "not a regular file";
}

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
    // Making a file takes search permission on the folder as well as write permission, so both are
    // asked.
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace sys
