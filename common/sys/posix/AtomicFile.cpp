#include "../AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "../StopSignals.h"
#include "../TemporaryName.h"
#include "PosixStatus.h"

namespace sys {

namespace {

// The kernel's own limit: a longer chain fails with ELOOP anyway.
constexpr int kLinkHopLimit = 40;

std::atomic<bool> g_namedOnly{false};

int fdOf(Handle handle) {
    return static_cast<int>(handle);
}

// Everything up to and including the last '/'; empty when there is none.
std::string folderPrefix(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Everything before the last '/'; the root keeps its '/'. A path without '/' gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh ".NAME.XXXXXX" beside `target` each time.
std::string hiddenName(const std::string& target) {
    const std::string folder = folderPrefix(target);
    return folder + hiddenTemporaryName(std::string_view(target).substr(folder.size()));
}

// Runs `tryName(path)` with fresh hidden names until it does not fail with EEXIST; returns
// the name taken, or an empty string with errno set.
template <typename TryName>
std::string takeHiddenName(const std::string& target, TryName tryName) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string path = hiddenName(target);
        if (tryName(path)) {
            return path;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

}  // namespace

// The path with every symbolic link at its end followed: the file a link points to is
// replaced, not the link. A dangling link gives the path where the file is to be made.
std::string AtomicFile::followLinks(const std::string& start) {
    std::string path = start;
    for (int hop = 0; hop < kLinkHopLimit; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;  // a failure is reported where the path is used
        }
        std::vector<char> target(static_cast<std::size_t>(info.st_size) + 4096);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            throw Error(errno, "read the link", path);
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : folderPrefix(path) + next;
    }
    throw Error(ELOOP, "follow the links of", path);
}

void AtomicFile::lockFolder() {
    // Jobs that write into one folder read the same files there: one at a time.
    const std::string folder = folderOf(m_target);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw Error(errno, "open the folder of", m_target);
    }
    m_folderLock = File(fd, folder);
    if (!m_folderLock.tryLockExclusive()) {
        throw FolderInUse(folder);
    }
}

std::optional<FileKind> AtomicFile::kindAtTarget() const {
    struct stat info {};
    if (::lstat(m_target.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw Error(errno, "examine", m_target);
    }
    return kindOf(info.st_mode);
}

void AtomicFile::openExisting() {
    // Read and write, as the new file will replace it: a file its user may not write is not
    // replaced either, though its folder would allow it.
    const int fd =
        ::open(m_target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throw Error(errno, "create", m_target);
    }
    m_existing = File(fd, m_target);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_existing = File();
        throw NotRegularTarget(kindOf(info.st_mode), m_target);  // swapped since examined
    }
}

void AtomicFile::openDirect(FileKind) {
    int fd;
    do {
        fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR && stopSignal() == 0);
    if (fd < 0) {
        throw Error(errno, "create", m_target);
    }
    m_file = File(fd, m_target);
    m_direct = true;
}

void AtomicFile::openNew() {
    // The kernel applies the umask to a file it creates: a new target gets the permissions
    // any new file would.
    int fd = -1;
    if (!g_namedOnly) {
        fd = ::open(folderOf(m_target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    }
    if (fd >= 0) {
        m_unnamed = true;
    } else {
        // No unnamed files here (or a folder that is missing: the named file tells why).
        m_temporaryPath = takeHiddenName(m_target, [&fd](const std::string& name) {
            fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0666);
            return fd >= 0;
        });
        if (fd < 0) {
            throw Error(errno, "create a new " + m_options.noun + " beside", m_target);
        }
    }
    m_file = File(fd, m_target);
    struct stat old {};
    if (!m_existing.isOpen() || ::fstat(fdOf(m_existing.m_handle), &old) != 0) {
        return;
    }
    // The old file's owner and group where this process may give them (root may; any user
    // may give a group of its own), so that root replacing a user's mode-600 file does not
    // lock that user out of it. Where it may not (a file system without owners), the file
    // stays as made. Before the mode: a change of owner clears the set-ID bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0 && m_options.permissionsRequired) {
        throw Error(errno, "create", m_target);  // the destructor removes the file
    }
}

void AtomicFile::giveName() {
    // Straight to the path when nothing is there; otherwise beside it, to be renamed over it.
    const std::string procPath = "/proc/self/fd/" + std::to_string(fdOf(m_file.m_handle));
    const auto linkTo = [&procPath](const std::string& name) {
        return ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (!targetExisted()) {
        if (linkTo(m_target)) {
            return;
        }
        if (errno != EEXIST) {
            throw Error(errno, "create", m_target);
        }
    }
    m_temporaryPath = takeHiddenName(m_target, linkTo);
    if (m_temporaryPath.empty()) {
        throw Error(errno, "create a new " + m_options.noun + " beside", m_target);
    }
}

void AtomicFile::commit() {
    const StopSignalsBlocked blocked;
    if (m_direct) {
        m_file.close();
        m_committed = true;
        return;
    }
    if (m_unnamed) {
        giveName();
        m_unnamed = false;
    }
    const bool linkedToTarget = m_temporaryPath.empty();
    try {
        m_file.close();  // some file systems (NFS) report a failed write only at close
    } catch (const Error&) {
        if (linkedToTarget) {
            ::unlink(m_target.c_str());
        }
        throw;  // a hidden file goes with the destructor
    }
    if (!linkedToTarget && ::rename(m_temporaryPath.c_str(), m_target.c_str()) != 0) {
        throw Error(errno, "replace", m_target);
    }
    m_temporaryPath.clear();
    m_committed = true;
}

void AtomicFile::discard() {
    m_file = File();
    if (!m_temporaryPath.empty()) {
        ::unlink(m_temporaryPath.c_str());
        m_temporaryPath.clear();
    }
}

void AtomicFile::useNamedFilesOnly(bool namedOnly) {
    g_namedOnly.store(namedOnly);
}

}  // namespace sys
