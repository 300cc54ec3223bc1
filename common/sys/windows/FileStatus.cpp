#include "../FileStatus.h"

#include <atomic>

#include "HandleStatus.h"
#include "Win32.h"

namespace sys {

std::optional<FileStatus> statusOf(const std::string& path, Links links) {
    // No access asked but the attributes: a file that a job holds without sharing can still
    // be examined, as stat() examines a locked file.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (links == Links::NoFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const win::Examined examined(
        ::CreateFileW(win::systemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, flags, nullptr));
    if (examined.get() == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    try {
        return win::statusOfHandle(examined.get(), path);
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool mayWriteIn(const std::string& folder) {
    // The honest answer is the system's own: a file is made there and goes when closed.
    // Attributes and access lists would miss a read-only medium or a share's own rules.
    if (folder.empty()) {
        return false;
    }
    static std::atomic<unsigned> g_attempt{0};
    const std::string probe = folder + "\\.may-write-" + std::to_string(::GetCurrentProcessId()) +
                              "-" + std::to_string(g_attempt++);
    const HANDLE handle = ::CreateFileW(
        win::systemPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::CloseHandle(handle);
    return true;
}

}  // namespace sys
