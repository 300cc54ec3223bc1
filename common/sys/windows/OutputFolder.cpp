#include "../OutputFolder.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "../TemporaryName.h"
#include "HandleStatus.h"
#include "Win32.h"
// After <windows.h>, which it needs.
#include <winioctl.h>

namespace sys {

namespace {

// A folder of the chain is held open without FILE_SHARE_DELETE, so that nobody can rename
// or remove it (and put a link in its place) while the job works below it. The system
// records a handle's sharing only when it was opened for data access, hence
// FILE_LIST_DIRECTORY; FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, never its target.
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr DWORD kFolderSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kFolderFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

// What `target` says when the link's own data cannot be read.
constexpr const char* kUnreadableTarget = "(a reparse point)";

struct HandleCloser {
    HANDLE handle;
    ~HandleCloser() {
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        }
    }
};

// A link as Linux knows one: a symbolic link or a junction (a "name surrogate"), as
// statusOfHandle tells it. Other reparse points (cloud placeholders, deduplicated or
// compressed files) are the folder or file itself, stored differently, and are used as such.
bool isLinkTag(DWORD attributes, DWORD tag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag);
}

// The reparse data of a symbolic link or a junction, as the system stores it (mingw has the
// layout only in the driver headers).
struct LinkData {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
    // A symbolic link has a DWORD of flags here; a junction's names start at once.
};

// What the link at `handle` (opened as itself) points to, as stored in it: the name it
// shows to people, else the name the system substitutes (without its "\??\" prefix).
std::string linkTarget(HANDLE handle) {
    std::vector<std::byte> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD size = 0;
    if (!::DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                           static_cast<DWORD>(buffer.size()), &size, nullptr) ||
        size < sizeof(LinkData)) {
        return kUnreadableTarget;
    }
    LinkData data{};
    std::memcpy(&data, buffer.data(), sizeof data);
    std::size_t names = sizeof data;
    if (data.tag == IO_REPARSE_TAG_SYMLINK) {
        names += sizeof(DWORD);
    } else if (data.tag != IO_REPARSE_TAG_MOUNT_POINT) {
        return kUnreadableTarget;
    }
    const auto text = [&](WORD offset, WORD length) {
        if (names + offset + length > size) {
            return std::wstring();
        }
        std::wstring name(length / sizeof(wchar_t), L'\0');
        std::memcpy(name.data(), buffer.data() + names + offset, name.size() * sizeof(wchar_t));
        return name;
    };
    std::wstring target = text(data.printOffset, data.printLength);
    if (target.empty()) {
        target = text(data.substituteOffset, data.substituteLength);
        if (target.rfind(L"\\??\\", 0) == 0) {
            target.erase(0, 4);
        }
    }
    return target.empty() ? kUnreadableTarget : win::utf8(target);
}

std::wstring lastName(const std::wstring& path) {
    return path.substr(path.rfind(L'\\') + 1);
}

std::wstring folderPart(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Where the system resolves what `handle` holds ("\\?\C:\..."); nothing when it cannot tell.
std::optional<std::wstring> finalPathOf(HANDLE handle) {
    std::wstring final(MAX_PATH, L'\0');
    DWORD length =
        ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (length == 0 || length >= final.size()) {
        return std::nullopt;
    }
    final.resize(length);
    return final;
}

// A link that shows as no link (a Linux link under wine shows as a plain file or folder):
// what `handle`, opened at `systemPath` (a held folder's final path and a name in it),
// holds lies in another folder. The path it resolves to, shown as a person writes it.
std::optional<std::string> resolvedElsewhere(HANDLE handle, const std::wstring& systemPath) {
    const std::optional<std::wstring> final = finalPathOf(handle);
    if (!final || sameIgnoringCase(folderPart(*final), folderPart(systemPath))) {
        return std::nullopt;
    }
    std::wstring shown = *final;
    if (shown.rfind(L"\\\\?\\", 0) == 0 && shown.rfind(L"\\\\?\\UNC\\", 0) != 0) {
        shown.erase(0, 4);
    }
    return win::utf8(shown);
}

// Opens the folder at `systemPath` as itself. Throws LinkInWay (named `linkPath`) for a link,
// Error for anything else that is no folder or cannot be opened.
// `below`: `systemPath` is a held folder's final path and a name in it, so that a folder
// the system resolves elsewhere is a link too.
HANDLE openFolderHandle(const std::wstring& systemPath, bool followLink, const std::string& verb,
                        const std::string& path, const std::string& linkPath, bool below = false) {
    const HANDLE handle =
        ::CreateFileW(systemPath.c_str(), kFolderAccess, kFolderSharing, nullptr, OPEN_EXISTING,
                      followLink ? FILE_FLAG_BACKUP_SEMANTICS : kFolderFlags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        win::throwLastError(verb, path);
    }
    HandleCloser closer{handle};
    const FileKind kind = win::statusOfHandle(handle, path).kind;
    if (kind == FileKind::Link) {
        throw LinkInWay(linkPath, linkTarget(handle));
    }
    if (kind != FileKind::Folder) {
        throw Error(ENOTDIR, verb, path);
    }
    if (below) {
        if (const auto target = resolvedElsewhere(handle, systemPath)) {
            throw LinkInWay(linkPath, *target);
        }
    }
    closer.handle = INVALID_HANDLE_VALUE;
    return handle;
}

// The path of a held folder as the system resolves it now ("\\?\C:\..."), so that a name
// below it is reached in the folder the handle holds; `path` when the system cannot tell.
std::wstring heldPath(Handle folder, const std::string& path) {
    std::wstring result(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(win::toHandle(folder), result.data(),
                                                         static_cast<DWORD>(result.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return win::systemPath(path);
        }
        if (length < result.size()) {
            result.resize(length);
            return result;
        }
        result.resize(length + 1);
    }
}

// The path of the folder `folders` below `root`, as errors name it.
std::string folderPathOf(const std::string& root, const std::vector<std::string>& folders) {
    std::string path = root;
    for (const std::string& folder : folders) {
        path += '\\' + folder;
    }
    return path;
}

std::wstring below(const std::wstring& folder, const std::string& name) {
    std::wstring path = folder;
    if (path.empty() || path.back() != L'\\') {
        path += L'\\';
    }
    return path + win::wide(name);
}

// What is at `systemPath`, looked at without following a link; nothing when it cannot be.
std::optional<FileStatus> statusAt(const std::wstring& systemPath, const std::string& path) {
    const HANDLE handle = ::CreateFileW(systemPath.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, kFolderFlags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const HandleCloser closer{handle};
    try {
        return win::statusOfHandle(handle, path);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Removes the name at `systemPath` that is no folder: a file, or a link (a link to a
// folder is removed as a folder is, which removes the link and nothing it points to). A
// read-only file goes as well, as a name does on Linux whatever its file's permissions.
DWORD removeName(const std::wstring& systemPath) {
    if (::DeleteFileW(systemPath.c_str())) {
        return ERROR_SUCCESS;
    }
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(systemPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return error;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return error;
        }
        return ::RemoveDirectoryW(systemPath.c_str()) ? ERROR_SUCCESS : ::GetLastError();
    }
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ==
        FILE_ATTRIBUTE_READONLY) {
        if (::SetFileAttributesW(systemPath.c_str(),
                                 attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) &&
            ::DeleteFileW(systemPath.c_str())) {
            return ERROR_SUCCESS;
        }
        return ::GetLastError();
    }
    return error;
}

// Creates the file at `systemPath` anew. Whatever is there already is looked at only when the
// creation finds it, shown once to `onExisting`, and removed unless that moved it away; never
// opened for its data. A folder is not removed (EISDIR). Returns the handle or throws.
// `systemPath` with its last name spelt as the file system has it: names that differ only
// in case are one file here, and the file keeps the spelling it was made with.
std::wstring existingSpelling(const std::wstring& systemPath) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(systemPath.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return systemPath;
    }
    ::FindClose(search);
    return systemPath.substr(0, systemPath.rfind(L'\\') + 1) + found.cFileName;
}

// The path of the file `handle` holds when its name is not the one asked for (up to case):
// a file system that cannot hold the name may shorten it, and the file would then stand
// under another name. Nothing when the names agree or the system cannot tell.
std::optional<std::wstring> madeUnderAnotherName(HANDLE handle, const std::wstring& systemPath) {
    const std::optional<std::wstring> final = finalPathOf(handle);
    if (!final || sameIgnoringCase(lastName(systemPath), lastName(*final))) {
        return std::nullopt;
    }
    return final;
}

// Whether what is at `systemPath` (a held folder's final path and a name in it) resolves in
// another folder: a link that shows as no link.
bool resolvesElsewhere(const std::wstring& systemPath) {
    const HANDLE handle = ::CreateFileW(systemPath.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, kFolderFlags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const HandleCloser closer{handle};
    return resolvedElsewhere(handle, systemPath).has_value();
}

// A new hidden file ".NAME.XXXXXX" beside `systemPath`; its path goes to `hiddenPath`.
HANDLE createHidden(const std::wstring& systemPath, const std::string& path,
                    std::wstring& hiddenPath) {
    const std::wstring folder = folderPart(systemPath);
    const std::string name = win::utf8(lastName(systemPath));
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        hiddenPath = folder + L"\\" + win::wide(hiddenTemporaryName(name));
        const HANDLE handle =
            ::CreateFileW(hiddenPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            return handle;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            win::throwLastError("create", path);
        }
    }
    throw Error(EEXIST, "create", path);
}

// Creates the file at `systemPath` anew, under the spelling of a file that is there. A link
// that shows as none is neither removed nor followed: the file is made under a hidden name
// (its path in `hiddenPath`), to be renamed over the link once it is written.
HANDLE createNew(std::wstring& systemPath, const std::string& path,
                 const OutputFolder::OnExisting& onExisting, std::wstring& hiddenPath) {
    bool shown = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const HANDLE handle =
            ::CreateFileW(systemPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            return handle;
        }
        const DWORD error = ::GetLastError();
        const std::optional<FileStatus> status = statusAt(systemPath, path);
        if (!status) {
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                continue;  // gone meanwhile
            }
            win::throwSystemError(error, "create", path);
        }
        if (status->kind == FileKind::Folder) {
            throw Error(EISDIR, "create", path);
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            win::throwSystemError(error, "create", path);
        }
        if (!shown) {
            systemPath = existingSpelling(systemPath);
        }
        if (resolvesElsewhere(systemPath)) {
            FileStatus link = *status;
            link.kind = FileKind::Link;
            if (onExisting) {
                onExisting(link);  // a link is never set aside: only told
            }
            return createHidden(systemPath, path, hiddenPath);
        }
        if (!shown && onExisting) {
            shown = true;
            if (onExisting(*status)) {
                continue;
            }
        }
        const DWORD removeError = removeName(systemPath);
        if (removeError != ERROR_SUCCESS && removeError != ERROR_FILE_NOT_FOUND) {
            win::throwSystemError(removeError, "create", path);
        }
    }
    throw Error(EEXIST, "create", path);  // something keeps coming back at that name
}

// What a walk below a folder does with what it finds.
struct Walk {
    bool skipHidden = false;
    std::function<void(const std::string& relativePath)> onFile;
    // After the walk below `name` (at `systemPath`) is done and its folder closed.
    std::function<void(const std::wstring& systemPath)> afterFolder;
    std::function<void(const Error& error)> onUnreadable;
};

void unreadable(const Walk& walk, const Error& error) {
    if (walk.onUnreadable) {
        walk.onUnreadable(error);
    }
}

struct FindCloser {
    HANDLE handle;
    ~FindCloser() { ::FindClose(handle); }
};

// Walks below the held `folder` (whose path is `path`, and `relative` below the walk's start,
// empty or ending in '/'): its files first, as they are listed, then each folder in turn, so
// that only the names of one level's folders are held at each level.
void walkBelow(Handle folder, const std::string& path, std::string& relative, const Walk& walk) {
    const std::wstring folderPath = heldPath(folder, path);
    std::vector<std::string> folders;
    {
        WIN32_FIND_DATAW item{};
        const HANDLE find = ::FindFirstFileExW(below(folderPath, "*").c_str(), FindExInfoBasic,
                                               &item, FindExSearchNameMatch, nullptr, 0);
        if (find == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND) {  // a root with nothing in it
                unreadable(walk, win::systemError(error, "read the folder", path));
            }
            return;
        }
        const FindCloser closer{find};
        do {
            const std::string name = win::utf8(item.cFileName);
            if (name == "." || name == ".." || (walk.skipHidden && name.front() == '.')) {
                continue;
            }
            // A link is listed as what it is, never entered.
            const bool isFolderItem = (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                                      !isLinkTag(item.dwFileAttributes, item.dwReserved0);
            if (isFolderItem) {
                folders.push_back(name);
            } else if (walk.onFile) {
                walk.onFile(relative + name);
            }
        } while (::FindNextFileW(find, &item));
        const DWORD error = ::GetLastError();
        if (error != ERROR_NO_MORE_FILES) {
            unreadable(walk, win::systemError(error, "read the folder", path));
        }
    }
    for (const std::string& name : folders) {
        const std::string belowPath = path + '\\' + name;
        const std::wstring systemPath = below(folderPath, name);
        Handle held = kNoHandle;
        try {
            held = win::fromHandle(
                openFolderHandle(systemPath, false, "read the folder", belowPath, belowPath, true));
        } catch (const LinkInWay&) {
            unreadable(walk, Error(ELOOP, "read the folder", belowPath));  // came meanwhile
            continue;
        } catch (const Error& error) {
            unreadable(walk, error);
            continue;
        }
        {
            const HandleCloser closeBelow{win::toHandle(held)};  // the walk may be ended
            const std::size_t length = relative.size();
            relative += name + '/';
            walkBelow(held, belowPath, relative, walk);
            relative.resize(length);
        }
        if (walk.afterFolder) {
            walk.afterFolder(systemPath);
        }
    }
}

}  // namespace

void OutputFolder::closeFolder(Handle handle) {
    ::CloseHandle(win::toHandle(handle));
}

void OutputFolder::make(const std::string& path) {
    ::CreateDirectoryW(win::systemPath(path).c_str(), nullptr);
}

OutputFolder OutputFolder::open(const std::string& path, Opening opening) {
    const DWORD madeError =
        ::CreateDirectoryW(win::systemPath(path).c_str(), nullptr) ? 0 : ::GetLastError();
    if (opening.makeFailureWins && madeError != 0 && madeError != ERROR_ALREADY_EXISTS) {
        win::throwSystemError(madeError, "use", path);
    }
    return openExisting(path, opening.followLink);
}

OutputFolder OutputFolder::openExisting(const std::string& path, bool followLink) {
    const HANDLE handle = openFolderHandle(win::systemPath(path), followLink, "use", path, path);
    return OutputFolder(win::fromHandle(handle), path);
}

Handle OutputFolder::enterOne(Handle parent, const std::vector<std::string>& folders,
                              std::size_t level, bool make) {
    const std::string path = m_path + '\\' + relative(folders, level + 1);
    const std::string parentPath = level == 0 ? m_path : m_path + '\\' + relative(folders, level);
    const std::wstring systemPath = below(heldPath(parent, parentPath), folders[level]);
    if (make) {
        // It may exist; whether it is usable shows next.
        ::CreateDirectoryW(systemPath.c_str(), nullptr);
    }
    const Handle held = win::fromHandle(
        openFolderHandle(systemPath, false, "create", path, relative(folders, level + 1), true));
    // Another name may reach the same folder (its short name): the system's name counts.
    if (level == 0 && isReservedTop(win::utf8(lastName(heldPath(held, path))))) {
        ::CloseHandle(win::toHandle(held));
        throw ReservedFolder(folders[0]);
    }
    return held;
}

File OutputFolder::createIn(Handle folder, const std::vector<std::string>& folders,
                            const std::string& name, const std::string& path,
                            const OnExisting& onExisting) {
    std::wstring systemPath = below(heldPath(folder, folderPathOf(m_path, folders)), name);
    std::wstring hiddenPath;
    const HANDLE handle = createNew(systemPath, path, onExisting, hiddenPath);
    const std::wstring& madePath = hiddenPath.empty() ? systemPath : hiddenPath;
    if (const auto other = madeUnderAnotherName(handle, madePath)) {
        ::CloseHandle(handle);
        ::DeleteFileW(other->c_str());
        throw Error(ENAMETOOLONG, "create", path);
    }
    m_pendingFolder = folder;
    m_pendingName = win::utf8(madePath);  // the file's whole path, for commit and discard
    m_pendingPlace = hiddenPath.empty() ? std::string() : win::utf8(systemPath);
    return File(win::fromHandle(handle), path);
}

void OutputFolder::removePending() {
    ::DeleteFileW(win::wide(m_pendingName).c_str());
}

void OutputFolder::placePending(const std::string& shown) {
    if (m_pendingPlace.empty()) {
        return;
    }
    // Over the link itself: the rename replaces the name, never what it points to.
    const std::wstring hidden = win::wide(m_pendingName);
    const std::wstring place = win::wide(m_pendingPlace);
    if (!::MoveFileExW(hidden.c_str(), place.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(hidden.c_str());
        win::throwSystemError(error, "create", shown);
    }
    ::SetFileAttributesW(place.c_str(), FILE_ATTRIBUTE_NORMAL);
    m_pendingPlace.clear();
}

OutputFolder OutputFolder::openFolder(const std::string& name, Making making, bool* made) {
    const std::string path = m_path + '\\' + name;
    const std::wstring systemPath = below(heldPath(m_handle, m_path), name);
    const bool madeHere = ::CreateDirectoryW(systemPath.c_str(), nullptr) != 0;
    if (!madeHere) {
        const DWORD error = ::GetLastError();
        if (making == Making::MustBeNew || error != ERROR_ALREADY_EXISTS) {
            win::throwSystemError(error, "create", path);
        }
    }
    if (made) {
        *made = madeHere;
    }
    return OutputFolder(
        win::fromHandle(openFolderHandle(systemPath, false, "use", path, path, true)), path);
}

void OutputFolder::moveFile(OutputFolder& from, OutputFolder& to,
                            const std::vector<std::string>& parts) {
    const std::vector<std::string> folders = foldersOf(parts);
    const std::string& name = parts.back();
    const std::string path = from.pathOf(folders, name);
    const std::wstring source =
        below(heldPath(from.enter(folders, false), folderPathOf(from.m_path, folders)), name);
    const std::wstring target =
        below(heldPath(to.enter(folders, true), folderPathOf(to.m_path, folders)), name);
    // Neither REPLACE_EXISTING nor COPY_ALLOWED: a file at the target is never replaced
    // (EEXIST), so that moving cannot lose one, and no byte is copied.
    if (!::MoveFileExW(source.c_str(), target.c_str(), 0)) {
        win::throwLastError("move", path);
    }
}

File OutputFolder::openRead(const std::vector<std::string>& parts) {
    const std::vector<std::string> folders = foldersOf(parts);
    const std::string& name = parts.back();
    const std::string path = pathOf(folders, name);
    const std::wstring systemPath =
        below(heldPath(enter(folders, false), folderPathOf(m_path, folders)), name);
    const HANDLE handle = ::CreateFileW(systemPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(systemPath.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throw Error(EISDIR, "open", path);  // a folder has no bytes to read
        }
        win::throwSystemError(error, "open", path);
    }
    HandleCloser closer{handle};
    if (win::statusOfHandle(handle, path).kind == FileKind::Link) {
        throw Error(ELOOP, "open", path);  // as an open that follows no link says
    }
    closer.handle = INVALID_HANDLE_VALUE;
    return File(win::fromHandle(handle), path);
}

void OutputFolder::removeFile(const std::vector<std::string>& parts) {
    const std::vector<std::string> folders = foldersOf(parts);
    const std::string& name = parts.back();
    const std::string path = pathOf(folders, name);
    const DWORD error =
        removeName(below(heldPath(enter(folders, false), folderPathOf(m_path, folders)), name));
    if (error != ERROR_SUCCESS) {
        win::throwSystemError(error, "remove", path);
    }
}

void OutputFolder::removeEmptyFolders() {
    closeChainFrom(0);  // a held folder cannot be removed
    Walk walk;
    // A folder that still holds something refuses to go: it stays, as it should.
    walk.afterFolder = [](const std::wstring& systemPath) {
        ::RemoveDirectoryW(systemPath.c_str());
    };
    std::string relative;
    walkBelow(m_handle, m_path, relative, walk);
}

bool OutputFolder::removeFolderIfEmpty(const std::string& name) {
    if (!m_chain.empty() && m_chain.front().first == name) {
        closeChainFrom(0);  // a held folder cannot be removed
    }
    const std::wstring systemPath = below(heldPath(m_handle, m_path), name);
    const DWORD attributes = ::GetFileAttributesW(systemPath.c_str());
    // RemoveDirectoryW would remove a junction however much its target holds.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return false;
    }
    return ::RemoveDirectoryW(systemPath.c_str()) != 0;
}

void OutputFolder::forEachFile(const std::function<void(const std::string& relativePath)>& onFile,
                               const std::function<void(const Error& error)>& onUnreadable) const {
    Walk walk;
    walk.skipHidden = true;
    walk.onFile = onFile;
    walk.onUnreadable = onUnreadable;
    std::string relative;
    walkBelow(m_handle, m_path, relative, walk);
}

}  // namespace sys
