#include "../File.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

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

// One ReadFile or WriteFile, at `offset` (the file pointer left where it was) or at the
// file's position; -1 with the Windows error in `error`. The end of a file and the writer's
// end of a pipe both read as 0.
long step(HANDLE handle, char* at, std::size_t left, bool writing,
          std::optional<std::int64_t> offset, DWORD& error) {
    std::optional<KeptPosition> kept;
    OVERLAPPED where{};
    if (offset) {
        kept.emplace(handle);
        where = atOffset(*offset);
    }
    DWORD moved = 0;
    const auto wanted = static_cast<DWORD>(std::min(left, kStepLimit));
    const BOOL done = writing ? ::WriteFile(handle, at, wanted, &moved, offset ? &where : nullptr)
                              : ::ReadFile(handle, at, wanted, &moved, offset ? &where : nullptr);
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

void File::closeQuietly(Handle handle) {
    // A lock goes with its handle, but only "in time": undone here so that the next job
    // finds the file free at once.
    OVERLAPPED range = lockRange();
    ::UnlockFileEx(win::toHandle(handle), 0, 1, 0, &range);
    ::CloseHandle(win::toHandle(handle));
}

File File::openForReading(const std::string& path, Input) {
    // Others may read it too, but not change it while it is read. A symbolic link is
    // followed, as open() follows it on Linux. Backup semantics let a folder be opened, so
    // that it is refused by its kind rather than by a misleading "access denied".
    const HANDLE handle =
        ::CreateFileW(win::systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        win::throwLastError("open", path);
    }
    return File(win::fromHandle(handle), path);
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

std::size_t File::readOnce(char* at, std::size_t size, std::optional<std::int64_t> offset) const {
    DWORD error = NO_ERROR;
    const long moved = step(win::toHandle(m_handle), at, size, false, offset, error);
    if (moved < 0) {
        // A folder opens (to be refused by its kind) but cannot be read: EISDIR, as on
        // Linux, rather than the "invalid function" Windows gives.
        if (kind() == FileKind::Folder) {
            throw Error(EISDIR, "read", m_path);
        }
        win::throwSystemError(error, "read", m_path);
    }
    return static_cast<std::size_t>(moved);
}

std::size_t File::writeOnce(const char* at, std::size_t size,
                            std::optional<std::int64_t> offset) const {
    DWORD error = NO_ERROR;
    const long moved =
        step(win::toHandle(m_handle), const_cast<char*>(at), size, true, offset, error);
    if (moved < 0) {
        win::throwSystemError(error, "write", m_path);
    }
    return static_cast<std::size_t>(moved);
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

}  // namespace sys
