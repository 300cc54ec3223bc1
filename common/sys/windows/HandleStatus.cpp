/*
 * Describes what an open handle refers to. statusOfHandle sorts by GetFileType first, so character
 * devices and pipes are answered with size 0 and an empty identity; a disk file goes on to the
 * attribute queries, and kindOfAttributes turns the result into a kind.
 */
#include "HandleStatus.h"

#include "Win32.h"

namespace sys::win {

FileKind kindOfAttributes(DWORD attributes) {
    // Tested first because a junction or a link to a folder carries the directory attribute too,
    // and would otherwise count as a folder.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return FileKind::Link;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileKind::Folder;
    }
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return FileKind::Device;
    }
    return FileKind::Regular;
}

FileStatus statusOfHandle(HANDLE handle, const std::string& path) {
    ::SetLastError(NO_ERROR);
    const DWORD type = ::GetFileType(handle);
    // FILE_TYPE_UNKNOWN is also a valid answer; only the last error, cleared before the call,
    // tells a failure from it.
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
        throwLastError("examine", path);
    }
    if (type == FILE_TYPE_CHAR) {
        return {FileKind::Device, 0, {}};
    }
    if (type == FILE_TYPE_PIPE) {
        return {FileKind::Fifo, 0, {}};  // named and unnamed pipes, and sockets
    }
    if (type != FILE_TYPE_DISK) {
        return {FileKind::Other, 0, {}};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        throwLastError("examine", path);
    }
    // The halves are unsigned: high 1 and low 5 give 4294967301.
    const auto size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const auto index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    DWORD attributes = info.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // Only a reparse point that stands for another name (a symbolic link, a junction) is
        // a link; others (a file kept in the cloud, a deduplicated one) are what they hold.
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
            throwLastError("examine", path);
        }
        if (!IsReparseTagNameSurrogate(tag.ReparseTag)) {
            // With the bit cleared, kindOfAttributes goes on to the directory test, so a cloud
            // folder comes out as Folder.
            attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT);
        }
    }
    // A FILETIME count: steps of 100 nanoseconds since 1601, not Unix time.
    const auto modified = (static_cast<std::int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                          info.ftLastWriteTime.dwLowDateTime;
    return {kindOfAttributes(attributes), size, {info.dwVolumeSerialNumber, index}, modified};
}

}  // namespace sys::win
