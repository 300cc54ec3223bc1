// What a path names: its kind, its size and its identity, asked of the system without
// opening it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

enum class FileKind { Regular, Folder, Link, Fifo, Device, Socket, Other };

// "a folder", "a FIFO", "a device", "a socket", "a symbolic link", "a regular file";
// "not a regular file" for a kind with no name of its own.
std::string_view kindName(FileKind kind);

// Which file it is, however its path is spelt: the same for two paths of one file.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    std::size_t operator()(const FileId& id) const {
        return std::hash<std::uint64_t>()(id.volume * 0x9E3779B97F4A7C15u ^ id.file);
    }
};

struct FileStatus {
    FileKind kind = FileKind::Other;
    std::int64_t size = 0;
    FileId id;
    // When its contents last changed, in the system's own units: only compared with another
    // file's on the same system. 0 where the system keeps none (a device, a pipe).
    std::int64_t modified = 0;
};

enum class Links { Follow, NoFollow };

// Nothing when the path cannot be examined (missing, no permission, ...): the callers that
// ask only decide between ways, and the one they take reports a failure of its own.
std::optional<FileStatus> statusOf(const std::string& path, Links links = Links::Follow);

// Whether this process may make files in `folder` and enter it: the kernel's answer, so a
// read-only mount counts as well as the permission bits.
bool mayWriteIn(const std::string& folder);

}  // namespace sys
