#include "../File.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "../WriteFault.h"
#include "HandleStatus.h"
#include "Win32.h"

namespace sys {

namespace {

// The byte that tryLockExclusive locks: far beyond the end of any file, so that the lock
// keeps no one from reading or writing the file's data (a lock on Windows is enforced).
constexpr DWORD kLockOffsetHigh = 0x40000000;  // 2^62
constexpr DWORD kLockOffsetLow = 0;

// ReadFile and WriteFile take a DWORD: larger transfers go in steps.
constexpr std::size_t kStepLimit = std::size_t{1} << 30;

OVERLAPPED atOffset(std::int64_t offset) {
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return overlapped;
}

OVERLAPPED lockRange() {
    OVERLAPPED overlapped{};
    overlapped.Offset = kLockOffsetLow;
    overlapped.OffsetHigh = kLockOffsetHigh;
    return overlapped;
}

void closeQuietly(Handle handle) {
    // A lock goes with its handle, but only "in time": undone here so that the next job
    // finds the file free at once.
    OVERLAPPED range = lockRange();
    ::UnlockFileEx(win::toHandle(handle), 0, 1, 0, &range);
    ::CloseHandle(win::toHandle(handle));
}

// The file pointer, so that a positioned transfer can leave it where it was (pread and
// pwrite do not move it; ReadFile with an offset does).
class KeptPosition {
public:
    explicit KeptPosition(HANDLE handle) : m_handle(handle) {
        m_kept = ::SetFilePointerEx(handle, LARGE_INTEGER{}, &m_position, FILE_CURRENT) != 0;
    }
    ~KeptPosition() {
        if (m_kept) {
            ::SetFilePointerEx(m_handle, m_position, nullptr, FILE_BEGIN);
        }
    }
    KeptPosition(const KeptPosition&) = delete;
    KeptPosition& operator=(const KeptPosition&) = delete;

private:
    HANDLE m_handle;
    LARGE_INTEGER m_position{};
    bool m_kept = false;
};

// One ReadFile or WriteFile; -1 with the Windows error in `error`. The end of a file and
// the writer's end of a pipe both read as 0.
long step(HANDLE handle, char* at, std::size_t left, bool writing, OVERLAPPED* where,
          DWORD& error) {
    DWORD moved = 0;
    const auto wanted = static_cast<DWORD>(std::min(left, kStepLimit));
    const BOOL done = writing ? ::WriteFile(handle, at, wanted, &moved, where)
                              : ::ReadFile(handle, at, wanted, &moved, where);
    if (done) {
        return static_cast<long>(moved);
    }
    error = ::GetLastError();
    if (!writing && (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)) {
        return 0;
    }
    return -1;
}

}  // namespace

// Calls `step(at, left, done)` until `size` bytes have passed, a read finds the end of the
// file, or a call fails. Writes pass through the test seam first.
template <typename Step>
std::size_t File::transfer(void* buffer, std::size_t size, bool writing, Step stepOnce) const {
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
        DWORD error = NO_ERROR;
        const long moved = stepOnce(static_cast<char*>(buffer) + done, left, done, error);
        if (moved < 0) {
            // A folder opens (to be refused by its kind) but cannot be read: EISDIR, as on
            // Linux, rather than the "invalid function" Windows gives.
            if (!writing && kind() == FileKind::Folder) {
                throw Error(EISDIR, verb, m_path);
            }
            win::throwSystemError(error, verb, m_path);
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
        closeQuietly(m_handle);
    }
}

File::File(File&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle)), m_path(std::move(other.m_path)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (isOpen()) {
            closeQuietly(m_handle);
        }
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_path = std::move(other.m_path);
    }
    return *this;
}

File File::openRead(const std::string& path, Input input) {
    // Others may read it too, but not change it while it is read. A symbolic link is
    // followed, as open() follows it on Linux. Backup semantics let a folder be opened, so
    // that it is refused by its kind rather than by a misleading "access denied".
    const HANDLE handle =
        ::CreateFileW(win::systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        win::throwLastError("open", path);
    }
    File file(win::fromHandle(handle), path);
    if (input != Input::AsFound) {
        const FileKind kind = file.kind();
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
    return win::statusOfHandle(win::toHandle(m_handle), m_path).kind;
}

FileId File::id() const {
    return win::statusOfHandle(win::toHandle(m_handle), m_path).id;
}

FileStatus File::status() const {
    return win::statusOfHandle(win::toHandle(m_handle), m_path);
}

std::int64_t File::size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(win::toHandle(m_handle), &size)) {
        win::throwLastError("examine", m_path);
    }
    return size.QuadPart;
}

bool File::tryLockExclusive() {
    OVERLAPPED range = lockRange();
    if (::LockFileEx(win::toHandle(m_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                     0, 1, 0, &range)) {
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION) {
        return false;
    }
    win::throwSystemError(error, "lock", m_path);
}

void File::adviseSequential() const {
    // Windows reads ahead by the pattern it sees; the hint is given at open or not at all.
}

std::size_t File::readAt(void* buffer, std::size_t size, std::int64_t offset) const {
    const HANDLE handle = win::toHandle(m_handle);
    const KeptPosition kept(handle);
    return transfer(buffer, size, false,
                    [&](char* at, std::size_t left, std::size_t done, DWORD& error) {
                        OVERLAPPED where = atOffset(offset + static_cast<std::int64_t>(done));
                        return step(handle, at, left, false, &where, error);
                    });
}

std::size_t File::read(void* buffer, std::size_t size) {
    return transfer(buffer, size, false,
                    [&](char* at, std::size_t left, std::size_t, DWORD& error) {
                        return step(win::toHandle(m_handle), at, left, false, nullptr, error);
                    });
}

void File::writeAll(const void* data, std::size_t size) {
    transfer(const_cast<void*>(data), size, true,
             [&](char* at, std::size_t left, std::size_t, DWORD& error) {
                 return step(win::toHandle(m_handle), at, left, true, nullptr, error);
             });
}

void File::writeAllAt(const void* data, std::size_t size, std::int64_t offset) {
    const HANDLE handle = win::toHandle(m_handle);
    const KeptPosition kept(handle);
    transfer(const_cast<void*>(data), size, true,
             [&](char* at, std::size_t left, std::size_t done, DWORD& error) {
                 OVERLAPPED where = atOffset(offset + static_cast<std::int64_t>(done));
                 return step(handle, at, left, true, &where, error);
             });
}

void File::seek(std::int64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    if (!::SetFilePointerEx(win::toHandle(m_handle), to, nullptr, FILE_BEGIN)) {
        win::throwLastError("seek in", m_path);
    }
}

std::size_t File::copyFrom(const File&, std::int64_t&, std::size_t) {
    // Windows has no copy between two open handles; the caller copies through a buffer.
    return 0;
}

void File::close() {
    if (!isOpen()) {
        return;
    }
    const HANDLE handle = win::toHandle(std::exchange(m_handle, kNoHandle));
    OVERLAPPED range = lockRange();
    ::UnlockFileEx(handle, 0, 1, 0, &range);  // not locked is no failure
    if (!::CloseHandle(handle)) {
        win::throwLastError("close", m_path);
    }
}

void File::failWritesAfter(std::int64_t bytes) {
    setWriteFault(bytes);
}

void File::clearWriteFault() {
    setWriteFault(-1);
}

}  // namespace sys
