// Inside the system layer only: a stat result in the layer's own terms.
#pragma once

#include <sys/stat.h>

#include "../FileStatus.h"

namespace sys {

inline FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return FileKind::Regular;
    }
    if (S_ISDIR(mode)) {
        return FileKind::Folder;
    }
    // Seen only when the mode comes from lstat() or the like; stat() follows a link and reports
    // what it points to.
    if (S_ISLNK(mode)) {
        return FileKind::Link;
    }
    if (S_ISFIFO(mode)) {
        return FileKind::Fifo;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return FileKind::Device;
    }
    if (S_ISSOCK(mode)) {
        return FileKind::Socket;
    }
    return FileKind::Other;
}

// Device and inode together identify the file. The seconds are widened to 64 bits before the
// multiplication, and the time is in nanoseconds: 2 s and 5 ns give 2000000005.
inline FileStatus statusFrom(const struct stat& info) {
    return {kindOf(info.st_mode),
            static_cast<std::int64_t>(info.st_size),
            {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace sys
