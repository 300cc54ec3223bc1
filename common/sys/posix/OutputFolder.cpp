#include "../OutputFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "PosixStatus.h"

namespace sys {

namespace {

// A folder handle serves only to reach what lies below it, so search permission is all it
// needs.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

int fdOf(Handle handle) {
    return static_cast<int>(handle);
}

std::string linkTarget(int folder, const char* name) {
    std::string target(4096, '\0');
    const ssize_t length = ::readlinkat(folder, name, target.data(), target.size());
    target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return target;
}

bool isLink(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

bool isFolder(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Creates `name` in `folder` anew. Whatever is there already (a file, a link, a FIFO, a
// device, a socket) is looked at only when the creation finds it, shown once to
// `onExisting`, and removed unless that moved it away; never opened. A folder is not removed.
int createNew(int folder, const std::string& name, const OutputFolder::OnExisting& onExisting) {
    bool shown = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int fd = ::openat(folder, name.c_str(), kNewFileFlags, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                continue;  // gone meanwhile
            }
            return -1;
        }
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        if (!shown && onExisting) {
            shown = true;
            if (onExisting(statusFrom(info))) {
                continue;
            }
        }
        if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
            return -1;
        }
    }
    errno = EEXIST;  // something keeps coming back at that name
    return -1;
}

// Moves `name` from one folder to another; a file already at the target is never replaced
// (EEXIST), so that moving cannot lose one.
bool renameNoReplace(int from, int to, const char* name) {
    if (::renameat2(from, name, to, name, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL) {
        return false;
    }
    // A file system that cannot promise it: look first.
    struct stat info {};
    if (::fstatat(to, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(from, name, to, name) == 0;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// What a walk below a folder does with what it finds.
struct Walk {
    bool skipHidden = false;
    std::function<void(const std::string& relativePath)> onFile;
    // After the walk below `name` in `parent` is done.
    std::function<void(int parent, const std::string& name)> afterFolder;
    std::function<void(const Error& error)> onUnreadable;
};

void unreadable(const Walk& walk, int error, const std::string& path) {
    if (walk.onUnreadable) {
        walk.onUnreadable(Error(error, "read the folder", path));
    }
}

// Walks below `folder` (whose path is `path`, and `relative` below the walk's start,
// empty or ending in '/'): its files first, as they are listed, then each folder in turn,
// so that only the names of one level's folders are held at each level.
void walkBelow(int folder, const std::string& path, std::string& relative, const Walk& walk) {
    std::vector<std::string> folders;
    {
        const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const std::unique_ptr<DIR, DirCloser> dir(listing < 0 ? nullptr : ::fdopendir(listing));
        if (!dir) {
            const int error = errno;
            if (listing >= 0) {
                ::close(listing);
            }
            unreadable(walk, error, path);
            return;
        }
        while (true) {
            errno = 0;
            const dirent* item = ::readdir(dir.get());
            if (item == nullptr) {
                break;
            }
            const std::string name = item->d_name;
            if (name == "." || name == ".." || (walk.skipHidden && name.front() == '.')) {
                continue;
            }
            bool isFolderItem = item->d_type == DT_DIR;
            if (item->d_type == DT_UNKNOWN) {
                isFolderItem = isFolder(folder, name.c_str());
            }
            if (isFolderItem) {
                folders.push_back(name);
            } else if (walk.onFile) {
                walk.onFile(relative + name);
            }
        }
        if (errno != 0) {
            unreadable(walk, errno, path);
        }
    }
    for (const std::string& name : folders) {
        const int below = ::openat(folder, name.c_str(), kFolderFlags);
        if (below < 0) {
            unreadable(walk, errno, path + '/' + name);
            continue;
        }
        const FdCloser closeBelow{below};  // the walk may be ended by what it calls
        const std::size_t length = relative.size();
        relative += name + '/';
        walkBelow(below, path + '/' + name, relative, walk);
        relative.resize(length);
        if (walk.afterFolder) {
            walk.afterFolder(folder, name);
        }
    }
}

}  // namespace

void OutputFolder::closeFolder(Handle handle) {
    ::close(fdOf(handle));
}

void OutputFolder::make(const std::string& path) {
    ::mkdir(path.c_str(), 0777);
}

OutputFolder OutputFolder::open(const std::string& path, Opening opening) {
    const int madeError = ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
    if (opening.makeFailureWins && madeError != 0 && madeError != EEXIST) {
        throw Error(madeError, "use", path);
    }
    return openExisting(path, opening.followLink);
}

OutputFolder OutputFolder::openExisting(const std::string& path, bool followLink) {
    const int fd = ::open(path.c_str(), followLink ? kFolderFlags & ~O_NOFOLLOW : kFolderFlags);
    if (fd < 0) {
        const int error = errno;
        if (isLink(AT_FDCWD, path.c_str())) {
            throw LinkInWay(path, linkTarget(AT_FDCWD, path.c_str()));
        }
        throw Error(error, "use", path);
    }
    return OutputFolder(fd, path);
}

Handle OutputFolder::enterOne(Handle parent, const std::vector<std::string>& folders,
                              std::size_t level, bool make) {
    const int in = fdOf(parent);
    const char* name = folders[level].c_str();
    if (make) {
        ::mkdirat(in, name, 0777);  // it may exist; whether it is usable shows next
    }
    const int fd = ::openat(in, name, kFolderFlags);
    if (fd < 0) {
        const int error = errno;
        if (isLink(in, name)) {
            throw LinkInWay(relative(folders, level + 1), linkTarget(in, name));
        }
        throw Error(error, "create", m_path + '/' + relative(folders, level + 1));
    }
    return fd;
}

File OutputFolder::createIn(Handle folder, const std::vector<std::string>&, const std::string& name,
                            const std::string& path, const OnExisting& onExisting) {
    const int fd = createNew(fdOf(folder), name, onExisting);
    if (fd < 0) {
        throw Error(errno, "create", path);
    }
    m_pendingFolder = folder;
    m_pendingName = name;
    return File(fd, path);
}

void OutputFolder::removePending() {
    ::unlinkat(fdOf(m_pendingFolder), m_pendingName.c_str(), 0);
}

void OutputFolder::placePending(const std::string&) {
    // The file was made at its place: nothing is left to do.
}

OutputFolder OutputFolder::openFolder(const std::string& name, Making making, bool* made) {
    const std::string path = m_path + '/' + name;
    const int parent = fdOf(m_handle);
    const bool madeHere = ::mkdirat(parent, name.c_str(), 0777) == 0;
    if (!madeHere && (making == Making::MustBeNew || errno != EEXIST)) {
        throw Error(errno, "create", path);
    }
    if (made) {
        *made = madeHere;
    }
    const int fd = ::openat(parent, name.c_str(), kFolderFlags);
    if (fd < 0) {
        const int error = errno;
        if (isLink(parent, name.c_str())) {
            throw LinkInWay(path, linkTarget(parent, name.c_str()));
        }
        throw Error(error, "use", path);
    }
    return OutputFolder(fd, path);
}

void OutputFolder::moveFile(OutputFolder& from, OutputFolder& to,
                            const std::vector<std::string>& parts) {
    const std::vector<std::string> folders = foldersOf(parts);
    const std::string& name = parts.back();
    const int source = fdOf(from.enter(folders, false));
    const int target = fdOf(to.enter(folders, true));
    if (!renameNoReplace(source, target, name.c_str())) {
        const int error = errno;
        throw Error(error, "move", from.pathOf(folders, name));
    }
}

File OutputFolder::openRead(const std::vector<std::string>& parts) {
    const std::vector<std::string> folders = foldersOf(parts);
    const std::string& name = parts.back();
    const std::string path = pathOf(folders, name);
    const int folder = fdOf(enter(folders, false));
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw Error(errno, "open", path);
    }
    return File(fd, path);
}

void OutputFolder::removeFile(const std::vector<std::string>& parts) {
    const std::vector<std::string> folders = foldersOf(parts);
    const std::string& name = parts.back();
    const int folder = fdOf(enter(folders, false));
    if (::unlinkat(folder, name.c_str(), 0) != 0) {
        throw Error(errno, "remove", pathOf(folders, name));
    }
}

void OutputFolder::removeEmptyFolders() {
    closeChainFrom(0);
    Walk walk;
    // A folder that still holds something refuses to go (ENOTEMPTY): it stays, as it should.
    walk.afterFolder = [](int parent, const std::string& name) {
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    };
    std::string relative;
    walkBelow(fdOf(m_handle), m_path, relative, walk);
}

bool OutputFolder::removeFolderIfEmpty(const std::string& name) {
    return ::unlinkat(fdOf(m_handle), name.c_str(), AT_REMOVEDIR) == 0;
}

void OutputFolder::forEachFile(const std::function<void(const std::string& relativePath)>& onFile,
                               const std::function<void(const Error& error)>& onUnreadable) const {
    Walk walk;
    walk.skipHidden = true;
    walk.onFile = onFile;
    walk.onUnreadable = onUnreadable;
    std::string relative;
    walkBelow(fdOf(m_handle), m_path, relative, walk);
}

}  // namespace sys
