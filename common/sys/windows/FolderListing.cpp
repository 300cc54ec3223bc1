/*
 * Lists the direct entries of one folder, handing each to a callback while the search is still
 * open. listFolder keeps the folder's name in two forms: a system pattern for the search, and a
 * UTF-8 prefix with which itemOf looks up what a link points to. Entries come in the file system's
 * order, and an error part way throws after earlier items were delivered.
 */
#include "../FolderListing.h"

#include "Win32.h"

namespace sys {

namespace {

class FindCloser {
public:
    explicit FindCloser(HANDLE find) : m_find(find) {}
    ~FindCloser() { ::FindClose(m_find); }
    FindCloser(const FindCloser&) = delete;
    FindCloser& operator=(const FindCloser&) = delete;

private:
    HANDLE m_find;
};

bool endsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

FolderItem itemOf(const WIN32_FIND_DATAW& found, const std::string& prefix) {
    const DWORD attributes = found.dwFileAttributes;
    FolderItem item{win::utf8(found.cFileName), false, false,
                    (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0};
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A link counts as what it points to; a dangling one as neither.
        if (const auto status = statusOf(prefix + item.name)) {
            item.isFolder = status->kind == FileKind::Folder;
            item.isRegular = status->kind == FileKind::Regular;
        }
        return item;
    }
    item.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A device entry is neither folder nor regular, so both flags stay false.
    item.isRegular = !item.isFolder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    return item;
}

}  // namespace

void listFolder(const std::string& folder, HiddenItems hidden,
                const std::function<void(FolderItem&& item)>& onItem) {
    const std::string prefix = endsWithSeparator(folder) ? folder : folder + '\\';
    std::wstring pattern = win::systemPath(folder);
    if (pattern.empty() || pattern.back() != L'\\') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return;  // nothing at all, not even "." (the root of a drive)
        }
        win::throwSystemError(error, "read the folder", folder);
    }
    // Made only once the handle is known to be valid, since the destructor does not check; it also
    // ends the search when the callback throws.
    const FindCloser closer(find);
    do {
        const std::wstring_view name = found.cFileName;
        // Skip goes by a leading dot; the hidden and system attributes are only reported in the
        // item. `continue` still runs the loop's condition, so the search advances.
        if (name == L"." || name == L".." ||
            (hidden == HiddenItems::Skip && name.front() == L'.')) {
            continue;
        }
        onItem(itemOf(found, prefix));
    } while (::FindNextFileW(find, &found));
    // Read at once, before another call can change it: FindNextFileW returns 0 both at the end and
    // on failure.
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        win::throwSystemError(error, "read the folder", folder);
    }
}

}  // namespace sys
