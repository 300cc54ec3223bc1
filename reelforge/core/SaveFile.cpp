#include "SaveFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "EInOutError.h"

namespace reelforge {

namespace {

// The kernel's own limit: a longer chain already fails stat() with ELOOP.
constexpr int kLinkHopLimit = 40;
// Keeps ".NAME.XXXXXX" within the 255 bytes a file name may have.
constexpr std::size_t kTemporaryNameLimit = 200;

// The temporary file the signal handler removes. Only the handler reads it while it is set.
char g_pendingPath[PATH_MAX];
volatile std::sig_atomic_t g_pendingSet = 0;
const SaveFile* g_pendingOwner = nullptr;

void registerPending(const SaveFile* owner, const std::string& path) {
    g_pendingSet = 0;
    if (path.size() < sizeof g_pendingPath) {
        std::memcpy(g_pendingPath, path.c_str(), path.size() + 1);
        g_pendingOwner = owner;
        // The handler must never see the flag before the path.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        g_pendingSet = 1;
    }
}

void unregisterPending(const SaveFile* owner) {
    if (g_pendingOwner == owner) {
        g_pendingSet = 0;
        g_pendingOwner = nullptr;
    }
}

extern "C" void removePendingAndDie(int signal) {
    if (g_pendingSet != 0) {
        ::unlink(g_pendingPath);
    }
    // The handler was reset to the default on entry: the raised signal ends the process as
    // soon as this handler returns.
    std::raise(signal);
}

constexpr std::array kTerminationSignals{SIGHUP, SIGINT, SIGTERM};

class BlockedTerminationSignals {
public:
    BlockedTerminationSignals() {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (const int signal : kTerminationSignals) {
            sigaddset(&blocked, signal);
        }
        ::sigprocmask(SIG_BLOCK, &blocked, &m_previous);
    }
    ~BlockedTerminationSignals() { ::sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    BlockedTerminationSignals(const BlockedTerminationSignals&) = delete;
    BlockedTerminationSignals& operator=(const BlockedTerminationSignals&) = delete;

private:
    sigset_t m_previous{};
};

// Everything up to and including the last '/'; empty when there is none.
std::string folderPrefix(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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

std::string temporaryTemplate(const std::string& target) {
    const std::string folder = folderPrefix(target);
    const std::string name = target.substr(folder.size()).substr(0, kTemporaryNameLimit);
    return folder + "." + name + ".XXXXXX";
}

}  // namespace

SaveFile::SaveFile(std::string path) : m_path(std::move(path)) {
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            throw EInOutError(errno, m_path);
        }
        m_target = followLinks(m_path);
        createTemporary(0666 & ~processUmask());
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
    createTemporary(info.st_mode & 0777);
}

void SaveFile::openDirect() {
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (m_fd < 0) {
        throw EInOutError(errno, m_path);
    }
}

void SaveFile::createTemporary(mode_t permissions) {
    std::string name = temporaryTemplate(m_target);
    {
        // A termination signal must not fall between the file's creation and its registration
        // for removal.
        const BlockedTerminationSignals blocked;
        m_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_fd < 0) {
            throw EInOutError(errno, m_path);
        }
        m_temporaryPath = std::move(name);
        registerPending(this, m_temporaryPath);
    }
    // mkostemp makes the file private; the finished file gets the permissions of the one it
    // replaces, or those a newly created file would have.
    if (::fchmod(m_fd, permissions) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temporaryPath.c_str());
        unregisterPending(this);
        throw EInOutError(error, m_path);
    }
}

SaveFile::~SaveFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_committed && !m_temporaryPath.empty()) {
        ::unlink(m_temporaryPath.c_str());
    }
    unregisterPending(this);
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

void SaveFile::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const std::size_t allowed = allowedByFault(size);
        if (allowed == 0) {
            throw EInOutError(ENOSPC, m_path);
        }
        const ssize_t written = ::write(m_fd, p, allowed);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw EInOutError(errno, m_path);
        }
        p += written;
        size -= static_cast<std::size_t>(written);
    }
}

void SaveFile::commit() {
    // Some file systems (NFS) report a failed write only at close.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw EInOutError(errno, m_path);
    }
    if (!m_temporaryPath.empty() && ::rename(m_temporaryPath.c_str(), m_target.c_str()) != 0) {
        throw EInOutError(errno, m_path);
    }
    m_committed = true;
    unregisterPending(this);
}

void SaveFile::removeTemporaryOnSignals() {
    struct sigaction action {};
    action.sa_handler = removePendingAndDie;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int signal : kTerminationSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace reelforge
