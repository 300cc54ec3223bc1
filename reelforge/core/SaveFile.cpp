#include "SaveFile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>
#include <vector>

#include "EInOutError.h"
#include "Interruption.h"

namespace reelforge {

namespace {

// The kernel's own limit: a longer chain already fails stat() with ELOOP.
constexpr int kLinkHopLimit = 40;
// Keeps ".NAME.XXXXXX" within the 255 bytes a file name may have.
constexpr std::size_t kTemporaryNameLimit = 200;

std::atomic<bool> g_namedOnly{false};

// Everything up to and including the last '/'; empty when there is none.
std::string folderPrefix(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string folderOf(const std::string& path) {
    const std::string prefix = folderPrefix(path);
    return prefix.empty() ? "." : prefix;
}

std::string followLinks(std::string path) {
    for (int hop = 0; hop < kLinkHopLimit; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::vector<char> target(static_cast<std::size_t>(info.st_size) + PATH_MAX);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            return path;
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : folderPrefix(path) + next;
    }
    return path;
}

mode_t processUmask() {
    // umask() can only be read by setting it; reelforge runs on one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// ".NAME.XXXXXX" beside `target`.
std::string hiddenTemplate(const std::string& target) {
    const std::string folder = folderPrefix(target);
    const std::string name = target.substr(folder.size()).substr(0, kTemporaryNameLimit);
    return folder + "." + name + ".XXXXXX";
}

// Links the open unnamed file `fd` to a fresh hidden name beside `target`.
std::string linkHidden(int fd, const std::string& target) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hiddenTemplate(target);
        for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
            name[i] = kLetters[random() % (sizeof kLetters - 1)];
        }
        if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw EInOutError(errno, target);
}

}  // namespace

SaveFile::SaveFile(std::string path) : m_path(std::move(path)) {
    throwIfStopped();
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            throw EInOutError(errno, m_path);
        }
        m_target = followLinks(m_path);
        createNew(0666 & ~processUmask());
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        throw EInOutError(EISDIR, m_path);
    }
    if (!S_ISREG(info.st_mode)) {
        openDirect();
        return;
    }
    // A file we may not write must not be replaced either, though its folder would allow it.
    if (::faccessat(AT_FDCWD, m_path.c_str(), W_OK, AT_EACCESS) != 0) {
        throw EInOutError(errno, m_path);
    }
    m_target = followLinks(m_path);
    createNew(info.st_mode & 0777);
}

void SaveFile::openDirect() {
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (m_fd < 0) {
        throw EInOutError(errno, m_path);
    }
    m_direct = true;
}

void SaveFile::createNew(mode_t permissions) {
    if (!g_namedOnly) {
        m_fd = ::open(folderOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    }
    if (m_fd < 0) {
        // No unnamed files here (or a folder that is missing: the named file tells why).
        createNamed(permissions);
        return;
    }
    m_unnamed = true;
    // The finished file gets the permissions of the one it replaces, or those a newly created
    // file would have.
    if (::fchmod(m_fd, permissions) != 0) {
        throw EInOutError(errno, m_path);
    }
}

void SaveFile::createNamed(mode_t permissions) {
    std::string name = hiddenTemplate(m_target);
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        throw EInOutError(errno, m_path);
    }
    m_temporaryPath = std::move(name);
    if (::fchmod(m_fd, permissions) != 0) {
        throw EInOutError(errno, m_path);  // the destructor removes the file
    }
}

SaveFile::~SaveFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_committed && !m_temporaryPath.empty()) {
        ::unlink(m_temporaryPath.c_str());
    }
}

namespace {

// Bytes that may still be written before the seam fails; negative when no fault is set.
std::atomic<long long> g_writeBudget{-1};

// How many of `wanted` bytes the seam lets through; 0 means fail with ENOSPC.
std::size_t allowedByFault(std::size_t wanted) {
    long long budget = g_writeBudget.load();
    while (budget >= 0) {
        const long long allowed = std::min(budget, static_cast<long long>(wanted));
        if (g_writeBudget.compare_exchange_weak(budget, budget - allowed)) {
            return static_cast<std::size_t>(allowed);
        }
    }
    return wanted;
}

}  // namespace

void SaveFile::failWritesAfter(long long bytes) {
    g_writeBudget.store(bytes);
}

void SaveFile::clearWriteFault() {
    g_writeBudget.store(-1);
}

void SaveFile::useNamedFilesOnly(bool namedOnly) {
    g_namedOnly.store(namedOnly);
}

void SaveFile::write(const void* data, std::size_t size) {
    throwIfStopped();
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const std::size_t allowed = allowedByFault(size);
        if (allowed == 0) {
            throw EInOutError(ENOSPC, m_path);
        }
        const ssize_t written = ::write(m_fd, p, allowed);
        if (written < 0) {
            if (errno == EINTR) {
                throwIfStopped();
                continue;
            }
            throw EInOutError(errno, m_path);
        }
        p += written;
        size -= static_cast<std::size_t>(written);
    }
}

void SaveFile::giveName() {
    // Straight to the path when nothing is there; otherwise beside it, to be renamed over it.
    const std::string procPath = "/proc/self/fd/" + std::to_string(m_fd);
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, m_target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        m_temporaryPath.clear();
        return;
    }
    if (errno != EEXIST) {
        throw EInOutError(errno, m_path);
    }
    m_temporaryPath = linkHidden(m_fd, m_target);
}

void SaveFile::commit() {
    throwIfStopped();
    // A termination signal must not fall between the hidden name's making and the rename.
    const BlockedTerminationSignals blocked;
    if (m_unnamed) {
        giveName();
    }
    const bool linkedToTarget = m_unnamed && m_temporaryPath.empty();
    // Some file systems (NFS) report a failed write only at close.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        if (linkedToTarget) {
            ::unlink(m_target.c_str());
        }
        throw EInOutError(error, m_path);
    }
    if (!m_temporaryPath.empty() && ::rename(m_temporaryPath.c_str(), m_target.c_str()) != 0) {
        throw EInOutError(errno, m_path);
    }
    m_committed = true;
}

}  // namespace reelforge
