/*
 * Wraps a descriptor so that failed system calls surface as FileError, except when a descriptor is
 * closed implicitly by the destructor or a move assignment. The open and create factories meet in
 * open(), and the transfer loops absorb short transfers and interrupted calls. readAt and
 * writeAllAt are given their offset and leave the file position alone, while read, writeAll and
 * the target side of copyFrom share it and depend on seek. The writing methods first ask
 * allowedByFault, whose budget is one counter for the whole process.
 */
#include "File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace hxf {

namespace {

// Bytes that may still be written before the seam fails; negative when no fault is set.
std::atomic<std::int64_t> g_writeBudget{-1};

// How many of `wanted` bytes the seam lets through; 0 means fail with ENOSPC.
std::size_t allowedByFault(std::size_t wanted) {
    // With a budget of 10, a request for 8 passes whole and leaves 2, the next request for 8 gets
    // 2, and the one after gets 0. A failed exchange reloads `budget`, so the share is worked out
    // afresh and two threads cannot spend the same bytes.
    std::int64_t budget = g_writeBudget.load();
    while (budget >= 0) {
        const auto allowed = static_cast<std::size_t>(
            std::min<std::int64_t>(budget, static_cast<std::int64_t>(wanted)));
        if (g_writeBudget.compare_exchange_weak(budget,
                                                budget - static_cast<std::int64_t>(allowed))) {
            return allowed;
        }
    }
    return wanted;
}

}  // namespace

FileError::FileError(int error, const std::string& verb, const std::string& path)
    : std::system_error(error, std::generic_category(), "cannot " + verb + " " + path),
      m_path(path) {}

// A close error is dropped here because a destructor must not throw; callers that need to know of
// it call close() first.
File::~File() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// The source is left with -1, so its destructor does not close the descriptor that moved here.
File::File(File&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test a self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

File File::open(const std::string& path, int flags, const char* verb) {
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of programs the process starts; 0666 is narrowed by
        // the umask and matters only when the file is created.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw FileError(errno, verb, path);
    }
    return File(fd, path);
}

// Non-blocking, so that a FIFO found where a file was expected cannot hang a job.
File File::openRead(const std::string& path) {
    return open(path, O_RDONLY | O_NONBLOCK, "open");
}

File File::openReadWrite(const std::string& path) {
    return open(path, O_RDWR | O_CREAT, "create");
}

File File::create(const std::string& path) {
    // O_TRUNC empties an existing file at once, before tryLockExclusive could be called on it;
    // openReadWrite leaves the content alone until the lock is held.
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, "create");
}

File File::createNew(const std::string& path) {
    return open(path, O_RDWR | O_CREAT | O_EXCL, "create");
}

bool File::tryLockExclusive() {
    int result;
    do {
        // The lock belongs to this opening of the file, so a second open of the same path
        // conflicts even within one process. It ends when the last descriptor for this opening is
        // closed.
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return true;
    }
    if (errno == EWOULDBLOCK) {
        return false;
    }
    throw FileError(errno, "lock", m_path);
}

std::int64_t File::size() const {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        throw FileError(errno, "examine", m_path);
    }
    return info.st_size;
}

std::size_t File::readAt(void* buffer, std::size_t size, std::int64_t offset) const {
    std::size_t done = 0;
    while (done < size) {
        // pread may return less than asked, so the loop goes on from `done`: 100 bytes wanted and
        // 60 got leaves 40 to read at offset + 60.
        const ssize_t got = ::pread(m_fd, static_cast<char*>(buffer) + done, size - done,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(errno, "read", m_path);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t File::read(void* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(m_fd, static_cast<char*>(buffer) + done, size - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(errno, "read", m_path);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void File::writeAll(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // With a budget of 10 and 16 bytes to write, 10 really reach the file and the next round
        // throws, as on a disk that fills up midway. A caller must expect a partial write after an
        // exception.
        const std::size_t allowed = allowedByFault(size);
        if (allowed == 0) {
            throw FileError(ENOSPC, "write", m_path);
        }
        const ssize_t put = ::write(m_fd, p, allowed);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(errno, "write", m_path);
        }
        p += put;
        size -= static_cast<std::size_t>(put);
    }
}

void File::writeAllAt(const void* data, std::size_t size, std::int64_t offset) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const std::size_t allowed = allowedByFault(size);
        if (allowed == 0) {
            throw FileError(ENOSPC, "write", m_path);
        }
        const ssize_t put = ::pwrite(m_fd, p, allowed, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(errno, "write", m_path);
        }
        p += put;
        offset += put;
        size -= static_cast<std::size_t>(put);
    }
}

void File::seek(std::int64_t offset) {
    if (::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw FileError(errno, "seek in", m_path);
    }
}

void File::truncate(std::int64_t size) {
    // A larger size extends the file with zero bytes; the file position does not move.
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        throw FileError(errno, "truncate", m_path);
    }
}

std::size_t File::copyFrom(const File& source, std::int64_t& offset, std::size_t size) {
    const std::size_t allowed = allowedByFault(size);
    if (allowed == 0) {
        throw FileError(ENOSPC, "write", m_path);
    }
    while (true) {
        // Set anew for each attempt, and `offset` is changed only on success, so a failure leaves
        // the caller's offset where it was.
        off_t from = static_cast<off_t>(offset);
        // The source is read at `from` and its own position stays put, while the null pointer
        // makes the target write at its file position and advance it. The count may be below
        // `allowed`, so callers repeat until they have what they need.
        const ssize_t copied = ::copy_file_range(source.m_fd, &from, m_fd, nullptr, allowed, 0);
        if (copied >= 0) {
            offset = from;
            return static_cast<std::size_t>(copied);
        }
        switch (errno) {
            case EINTR:
                continue;
            case EXDEV:
            case EINVAL:
            case ENOSYS:
            case EOPNOTSUPP:
            case EBADF:
                return 0;  // not possible between these files: copy through a buffer
            default:
                throw FileError(errno, "write", m_path);
        }
    }
}

void File::close() {
    if (m_fd < 0) {
        return;
    }
    // The member is cleared before the call, so neither a second close() nor the destructor closes
    // the number again, even after a throw. EINTR is not retried: Linux has already released the
    // descriptor, and the number may belong to another open file by then.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        throw FileError(errno, "close", m_path);
    }
}

void File::failWritesAfter(std::int64_t bytes) {
    // 0 makes the next write fail, whichever File it comes from; the fault stays until it is
    // cleared or replaced.
    g_writeBudget.store(bytes);
}

void File::clearWriteFault() {
    g_writeBudget.store(-1);
}

}  // namespace hxf
