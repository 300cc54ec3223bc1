#include "../AtomicFile.h"

#include <cerrno>
#include <optional>

#include "../TemporaryName.h"
#include "HandleStatus.h"
#include "Win32.h"
#include "names/WindowsNames.h"

namespace sys {

namespace {

// The attributes a replacement takes over from the file it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Everything up to and including the last '\' (or '/', or the ':' of "C:name"); empty when
// there is none.
std::string folderPrefix(const std::string& path) {
    const auto split = path.find_last_of("\\/:");
    return split == std::string::npos ? std::string() : path.substr(0, split + 1);
}

// The folder of a path: everything before the last '\'; a root ("C:\", "\\server\share\")
// keeps its '\', "C:name" gives "C:", and a path without either gives ".".
std::string folderOf(const std::string& path) {
    const std::string prefix = folderPrefix(path);
    if (prefix.empty()) {
        return ".";
    }
    if (prefix.back() == ':') {
        return prefix;
    }
    const std::string folder = prefix.substr(0, prefix.size() - 1);
    const bool root =
        folder.empty() || folder.back() == ':' ||
        (folder.size() > 2 && isSeparator(folder[0]) && isSeparator(folder[1]) &&
         folder.find_first_of("\\/", folder.find_first_of("\\/", 2) + 1) == std::string::npos);
    return root ? prefix : folder;
}

HANDLE openToExamine(const std::string& path, bool follow) {
    return ::CreateFileW(
        win::systemPath(path).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// What is at `path` itself (a link is not followed); nothing when nothing is there.
std::optional<FileStatus> statusAt(const std::string& path) {
    const win::Examined examined(openToExamine(path, false));
    if (examined.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return std::nullopt;  // a new file; a missing folder says so when it is made
        }
        win::throwSystemError(error, "examine", path);
    }
    return win::statusOfHandle(examined.get(), path);
}

// The path as the system spells it, without the long form's prefix.
std::string shownPath(std::wstring path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        path = L"\\\\" + path.substr(8);
    } else if (path.rfind(L"\\\\?\\", 0) == 0) {
        path = path.substr(4);
    }
    return win::utf8(path);
}

}  // namespace

// The path with a symbolic link (or junction) at its end followed, so that the file it
// points to is replaced, as on Linux. A link that leads nowhere is refused: Windows gives
// no portable way to make a file where it would point.
std::string AtomicFile::followLinks(const std::string& path) {
    const std::optional<FileStatus> status = statusAt(path);
    if (!status || status->kind != FileKind::Link) {
        return path;
    }
    const win::Examined examined(openToExamine(path, true));
    if (examined.get() == INVALID_HANDLE_VALUE) {
        win::throwLastError("follow the links of", path);
    }
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(examined.get(), final.data(),
                                                         static_cast<DWORD>(final.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            win::throwLastError("follow the links of", path);
        }
        if (length < final.size()) {
            final.resize(length);
            return shownPath(final);
        }
        final.resize(length + 1);
    }
}

namespace {

// A fresh ".NAME.XXXXXX" beside `target` each time.
std::string hiddenName(const std::string& target) {
    const std::string folder = folderPrefix(target);
    return folder + hiddenTemporaryName(std::string_view(target).substr(folder.size()));
}

// Marks the new file to go when its handle closes, which the system does for a process that
// is killed as well; false is given back at commit. True when the system took the mark.
bool setDeleteOnClose(HANDLE handle, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                        sizeof disposition) != 0;
}

// The attributes of the file replaced that its replacement takes over.
DWORD keptAttributesOf(HANDLE existing) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(existing, &info)) {
        return 0;  // examined a moment ago: at worst the new file is a plain one
    }
    return info.dwFileAttributes & kKeptAttributes;
}

// Gives the new file its final attributes; a failure fails the commit, as the file would
// otherwise stay hidden.
void setAttributes(const File& file, HANDLE handle, DWORD attributes) {
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    if (!::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic)) {
        win::throwLastError("create", file.path());
    }
}

}  // namespace

void AtomicFile::lockFolder() {
    // Jobs that write into one folder read the same files there: one at a time. The folder
    // is held with the right to add files and shared for reading only, so that a second job
    // asking the same is refused by the system at once (from any process, and by the server
    // of a shared folder), and the folder cannot be renamed or removed meanwhile. Listing
    // it, and making files in it, stay free to all.
    const std::string folder = folderOf(m_target);
    const HANDLE handle = ::CreateFileW(
        win::systemPath(folder).c_str(), FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_TRAVERSE,
        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            throw FolderInUse(folder);
        }
        win::throwSystemError(error, "open the folder of", m_target);
    }
    m_folderLock = File(win::fromHandle(handle), folder);
}

std::optional<FileKind> AtomicFile::kindAtTarget() const {
    const std::optional<FileStatus> status = statusAt(m_target);
    if (!status) {
        return std::nullopt;
    }
    return status->kind;
}

void AtomicFile::openExisting() {
    // Held for reading, shared for reading only: no one else changes, renames or removes
    // it while the new one is written, and the job itself may still read it.
    const HANDLE handle =
        ::CreateFileW(win::systemPath(m_target).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        win::throwLastError("create", m_target);
    }
    m_existing = File(win::fromHandle(handle), m_target);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        win::throwLastError("examine", m_target);
    }
    const FileKind kind = win::kindOfAttributes(info.dwFileAttributes);
    if (kind != FileKind::Regular) {
        m_existing = File();
        throw NotRegularTarget(kind, m_target);  // swapped since examined
    }
    // A read-only file is not replaced, though its folder would allow it: as on Linux, a
    // file its user may not write keeps its content.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        m_existing = File();
        throw Error(EACCES, "create", m_target);
    }
}

void AtomicFile::openDirect(FileKind kind) {
    // "aux.ani" would write into the device AUX: only the device's full form does.
    const std::string name = m_target.substr(m_target.find_last_of("\\/:") + 1);
    if (kind == FileKind::Device && m_target.rfind("\\\\.\\", 0) != 0 &&
        names::windowsNameHazard(name) == std::string("a device name")) {
        throw NamesDevice(m_target);
    }
    const HANDLE handle =
        ::CreateFileW(win::systemPath(m_target).c_str(), GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        win::throwLastError("create", m_target);
    }
    m_file = File(win::fromHandle(handle), m_target);
    m_direct = true;
}

void AtomicFile::openNew() {
    // Windows has no unnamed files: the new file has its hidden name from the start, is
    // marked hidden while it is written, is shared with no one, and is to be removed when
    // its handle closes, so that even a killed job leaves nothing behind.
    const DWORD kept =
        m_existing.isOpen() ? keptAttributesOf(win::toHandle(m_existing.m_handle)) : 0;
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && error == ERROR_FILE_EXISTS;
         ++attempt) {
        const std::string name = hiddenName(m_target);
        const HANDLE handle =
            ::CreateFileW(win::systemPath(name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | kept, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            m_temporaryPath = name;
            m_file = File(win::fromHandle(handle), m_target);
            // A file system that takes no such mark keeps the file until discard(). Here
            // m_unnamed tells that the file goes by itself, as an unnamed one would.
            m_unnamed = setDeleteOnClose(handle, true);
            return;
        }
        error = ::GetLastError();
    }
    win::throwSystemError(error, "create a new " + m_options.noun + " beside", m_target);
}

void AtomicFile::giveName() {
    // Every new file has its name from the start (openNew).
}

void AtomicFile::commit() {
    // A stop on Windows is only recorded by the console's handler thread: nothing cuts these
    // steps short, so there is nothing to block.
    if (m_direct) {
        m_file.close();
        m_committed = true;
        return;
    }
    const DWORD kept =
        m_existing.isOpen() ? keptAttributesOf(win::toHandle(m_existing.m_handle)) : 0;
    const HANDLE handle = win::toHandle(m_file.m_handle);
    setAttributes(m_file, handle, kept);  // hidden only if the old was
    if (m_unnamed && !setDeleteOnClose(handle, false)) {
        win::throwLastError("create", m_target);
    }
    m_unnamed = false;
    m_file.close();  // a failed close fails the commit; the destructor removes the file
    // The old file gives way: its handle shares no removal, and the lock goes with it.
    m_existing = File();
    if (!::MoveFileExW(win::systemPath(m_temporaryPath).c_str(), win::systemPath(m_target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        win::throwLastError("replace", m_target);
    }
    m_temporaryPath.clear();
    m_committed = true;
}

void AtomicFile::discard() {
    m_file = File();
    if (!m_temporaryPath.empty()) {
        ::DeleteFileW(win::systemPath(m_temporaryPath).c_str());
        m_temporaryPath.clear();
    }
}

void AtomicFile::useNamedFilesOnly(bool) {
    // Every new file is a named one here.
}

}  // namespace sys
