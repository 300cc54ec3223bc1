/*
 * Makes the system calls beneath an open file: opening, examining, locking, reading, writing,
 * copying inside the kernel and closing. A failure the caller has to know of is thrown as an Error
 * with errno, a verb and the path. Opening, locking, reading, writing and copying are tried again
 * after a signal until a stop is recorded; from then on EINTR is thrown, so that a waiting job
 * gets out. Reads and writes share one retry loop and make no attempt to complete a partial
 * transfer.
 */
#include "../File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "../StopSignals.h"
#include "../WriteFault.h"
#include "PosixStatus.h"

namespace sys {

namespace {

int fdOf(Handle handle) {
    return static_cast<int>(handle);
}

// Whether a call cut short by a signal is to be made again: not once a stop is asked for.
bool retry(int error) {
    return error == EINTR && stopSignal() == 0;
}

// What `call` (a read or a write) moved, made again while a signal cuts it short.
template <typename Call>
std::size_t bytesMoved(Call call, const char* verb, const std::string& path) {
    ssize_t moved;
    do {
        moved = call();
    } while (moved < 0 && retry(errno));
    if (moved < 0) {
        throw Error(errno, verb, path);
    }
    return static_cast<std::size_t>(moved);
}

struct stat statusOfOpen(Handle handle, const std::string& path) {
    struct stat info {};
    if (::fstat(fdOf(handle), &info) != 0) {
        throw Error(errno, "examine", path);
    }
    return info;
}

}  // namespace

// Drops the result of close, for places where a failure cannot be reported; close() is the one
// that throws.
void File::closeQuietly(Handle handle) {
    ::close(fdOf(handle));
}

File File::openForReading(const std::string& path, Input input) {
    // Non-blocking unless asked, so that a FIFO found where a file was expected cannot hang
    // a job.
    const int flags = O_RDONLY | O_CLOEXEC | (input == Input::WaitForWriter ? 0 : O_NONBLOCK);
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && retry(errno));
    if (fd < 0) {
        throw Error(errno, "open", path);
    }
    return File(fd, path);
}

FileKind File::kind() const {
    return kindOf(statusOfOpen(m_handle, m_path).st_mode);
}

FileId File::id() const {
    return statusFrom(statusOfOpen(m_handle, m_path)).id;
}

FileStatus File::status() const {
    return statusFrom(statusOfOpen(m_handle, m_path));
}

std::int64_t File::size() const {
    return statusOfOpen(m_handle, m_path).st_size;
}

// False means that another open of the file holds the lock; other failures throw. The lock belongs
// to the open file, and the kernel drops it once the last descriptor for that open is closed.
bool File::tryLockExclusive() {
    int result;
    do {
        result = ::flock(fdOf(m_handle), LOCK_EX | LOCK_NB);
    } while (result != 0 && retry(errno));
    if (result == 0) {
        return true;
    }
    if (errno == EWOULDBLOCK) {
        return false;
    }
    throw Error(errno, "lock", m_path);
}

void File::adviseSequential() const {
    // Only a hint for the kernel's read-ahead: a failure changes nothing else.
    (void)::posix_fadvise(fdOf(m_handle), 0, 0, POSIX_FADV_SEQUENTIAL);
}

// May return fewer bytes than asked, and 0 at the end of the file. With an offset, pread leaves
// the file position alone; without one, read advances it.
std::size_t File::readOnce(char* at, std::size_t size, std::optional<std::int64_t> offset) const {
    return bytesMoved(
        [&] {
            return offset ? ::pread(fdOf(m_handle), at, size, static_cast<off_t>(*offset))
                          : ::read(fdOf(m_handle), at, size);
        },
        "read", m_path);
}

std::size_t File::writeOnce(const char* at, std::size_t size,
                            std::optional<std::int64_t> offset) const {
    return bytesMoved(
        [&] {
            return offset ? ::pwrite(fdOf(m_handle), at, size, static_cast<off_t>(*offset))
                          : ::write(fdOf(m_handle), at, size);
        },
        "write", m_path);
}

void File::seek(std::int64_t offset) {
    if (::lseek(fdOf(m_handle), static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw Error(errno, "seek in", m_path);
    }
}

// `offset` is the position in the source and moves on by the bytes copied, while the target is
// written at its own file position. A result of 0 means either the end of the source or two files
// the kernel cannot copy between.
std::size_t File::copyFrom(const File& source, std::int64_t& offset, std::size_t size) {
    source.checkReadFault();
    const std::size_t allowed = allowedByWriteFault(size);
    if (allowed == 0) {
        throw Error(ENOSPC, "write", m_path);
    }
    while (true) {
        // A copy, so that a failed call leaves `offset` as it was.
        off_t from = static_cast<off_t>(offset);
        const ssize_t copied =
            ::copy_file_range(fdOf(source.m_handle), &from, fdOf(m_handle), nullptr, allowed, 0);
        if (copied >= 0) {
            offset = from;
            return static_cast<std::size_t>(copied);
        }
        switch (errno) {
            case EINTR:
                if (retry(errno)) {
                    continue;
                }
                throw Error(errno, "write", m_path);
            case EXDEV:
            case EINVAL:
            case ENOSYS:
            case EOPNOTSUPP:
            case EBADF:
                return 0;  // not possible between these files: copy through a buffer
            default:
                throw Error(errno, "write", m_path);
        }
    }
}

void File::close() {
    if (!isOpen()) {
        return;
    }
    // The handle is given up before the call, so that a failed close is not repeated on a number
    // another open may have taken. EINTR counts as closed, since Linux has freed the descriptor by
    // then.
    const int fd = fdOf(std::exchange(m_handle, kNoHandle));
    if (::close(fd) != 0 && errno != EINTR) {
        throw Error(errno, "close", m_path);
    }
}

}  // namespace sys
