#include "../File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

struct stat statusOfOpen(Handle handle, const std::string& path) {
    struct stat info {};
    if (::fstat(fdOf(handle), &info) != 0) {
        throw Error(errno, "examine", path);
    }
    return info;
}

}  // namespace

// Calls `step(at, left, done)` until `size` bytes have passed, a read finds the end of the
// file, or a call fails. Writes pass through the test seam first.
template <typename Step>
std::size_t File::transfer(void* buffer, std::size_t size, bool writing, Step step) const {
    const char* verb = writing ? "write" : "read";
    std::size_t done = 0;
    while (done < size) {
        std::size_t left = size - done;
        if (writing) {
            left = allowedByWriteFault(left);
            if (left == 0) {
                throw Error(ENOSPC, verb, m_path);
            }
        }
        const ssize_t moved = step(static_cast<char*>(buffer) + done, left, done);
        if (moved < 0) {
            if (retry(errno)) {
                continue;
            }
            throw Error(errno, verb, m_path);
        }
        if (moved == 0) {
            if (writing) {
                throw Error(EIO, verb, m_path);  // nothing taken: never a silent short write
            }
            break;  // the end of the file
        }
        done += static_cast<std::size_t>(moved);
    }
    return done;
}

File::~File() {
    if (isOpen()) {
        ::close(fdOf(m_handle));
    }
}

File::File(File&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle)), m_path(std::move(other.m_path)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (isOpen()) {
            ::close(fdOf(m_handle));
        }
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_path = std::move(other.m_path);
    }
    return *this;
}

File File::openRead(const std::string& path, Input input) {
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
    File file(fd, path);
    if (input != Input::AsFound) {
        const FileKind kind = kindOf(statusOfOpen(file.m_handle, path).st_mode);
        if (input == Input::RegularOnly && kind != FileKind::Regular) {
            throw NotRegularFile(kind, path);
        }
        if (kind == FileKind::Folder) {
            throw Error(EISDIR, "open", path);
        }
    }
    return file;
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

std::size_t File::readAt(void* buffer, std::size_t size, std::int64_t offset) const {
    return transfer(buffer, size, false, [&](char* at, std::size_t left, std::size_t done) {
        return ::pread(fdOf(m_handle), at, left,
                       static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
}

std::size_t File::read(void* buffer, std::size_t size) {
    return transfer(buffer, size, false, [&](char* at, std::size_t left, std::size_t) {
        return ::read(fdOf(m_handle), at, left);
    });
}

void File::writeAll(const void* data, std::size_t size) {
    transfer(const_cast<void*>(data), size, true,
             [&](const char* at, std::size_t left, std::size_t) {
                 return ::write(fdOf(m_handle), at, left);
             });
}

void File::writeAllAt(const void* data, std::size_t size, std::int64_t offset) {
    transfer(const_cast<void*>(data), size, true,
             [&](const char* at, std::size_t left, std::size_t done) {
                 return ::pwrite(fdOf(m_handle), at, left,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
             });
}

void File::seek(std::int64_t offset) {
    if (::lseek(fdOf(m_handle), static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw Error(errno, "seek in", m_path);
    }
}

std::size_t File::copyFrom(const File& source, std::int64_t& offset, std::size_t size) {
    const std::size_t allowed = allowedByWriteFault(size);
    if (allowed == 0) {
        throw Error(ENOSPC, "write", m_path);
    }
    while (true) {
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
    const int fd = fdOf(std::exchange(m_handle, kNoHandle));
    if (::close(fd) != 0 && errno != EINTR) {
        throw Error(errno, "close", m_path);
    }
}

void File::failWritesAfter(std::int64_t bytes) {
    setWriteFault(bytes);
}

void File::clearWriteFault() {
    setWriteFault(-1);
}

}  // namespace sys
