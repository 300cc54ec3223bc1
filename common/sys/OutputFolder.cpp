/*
 * Creates files below one folder, going down a level at a time through folder handles. create
 * resolves the parts by name, enter walks to the folder and createNew makes the file there, which
 * then stays pending until commit or discard ends it. create and linkOnWay share one chain of open
 * folders, so consecutive files in the same folder reuse its handle. The pending folder is a
 * handle borrowed from that chain, so commit or discard must come before a create or linkOnWay
 * that leads elsewhere.
 */
#include "OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

namespace {

// A folder handle serves only to reach what lies below it, so search permission is all it
// needs.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// O_EXCL makes the open fail with EEXIST when anything has the name, even a dangling link, so
// nothing existing is truncated or written through.
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

int fdOf(Handle handle) {
    return static_cast<int>(handle);
}

bool namesNoFile(const std::string& part) {
    return part.empty() || part == "." || part == "..";
}

std::string linkTarget(int folder, const char* name) {
    std::string target(4096, '\0');
    const ssize_t length = ::readlinkat(folder, name, target.data(), target.size());
    // A failed read gives an empty target; one longer than the buffer is cut at 4096 bytes.
    target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return target;
}

bool isLink(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

bool isFolder(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// The folders that `parts` lead through, resolved by name: no link is ever followed, so
// ".." is the folder entered before.
std::vector<std::string> foldersOf(const std::vector<std::string>& parts) {
    std::vector<std::string> folders;
    // {"a", "..", "b", "f"} gives {"b"}: a is pushed and popped again, and f, as the last part, is
    // left to be the file's name. A ".." with nothing before it is dropped, so the way never
    // climbs above the output folder.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part == "..") {
            if (!folders.empty()) {
                folders.pop_back();
            }
        } else if (!namesNoFile(part) && i + 1 < parts.size()) {
            folders.push_back(part);
        }
    }
    return folders;
}

// Creates `name` in `folder` anew. Whatever is there already (a file, a link, a FIFO, a
// device, a socket) is looked at only when the creation finds it, and is removed, never
// opened; a folder is not removed.
int createNew(int folder, const std::string& name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::openat(folder, name.c_str(), kNewFileFlags, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
        if (isFolder(folder, name.c_str())) {
            errno = EISDIR;
            return -1;
        }
        // ENOENT means the thing vanished between the two calls, which is as good as removing it:
        // the next round tries the creation again.
        if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
            return -1;
        }
    }
    errno = EEXIST;  // something keeps coming back at that name
    return -1;
}

}  // namespace

// The base is built before the members, so the message still reads both strings before they are
// moved from.
LinkInWay::LinkInWay(std::string link, std::string target)
    : std::runtime_error("a symbolic link is in the way: " + link + " -> " + target),
      m_link(std::move(link)),
      m_target(std::move(target)) {}

OutputFolder::OutputFolder(Handle handle, std::string path)
    : m_handle(handle), m_path(std::move(path)) {}

OutputFolder::~OutputFolder() {
    release();
}

void OutputFolder::release() {
    closeChainFrom(0);
    if (m_handle != kNoHandle) {
        ::close(fdOf(m_handle));
        m_handle = kNoHandle;
    }
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept {
    *this = std::move(other);
}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        release();
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_path = std::move(other.m_path);
        m_chain = std::move(other.m_chain);
        // Leaves the source with no handles, so its destructor cannot close those that now belong
        // here.
        other.m_chain.clear();
        m_pendingFolder = std::exchange(other.m_pendingFolder, kNoHandle);
        m_pendingName = std::move(other.m_pendingName);
    }
    return *this;
}

void OutputFolder::make(const std::string& path) {
    ::mkdir(path.c_str(), 0777);
}

OutputFolder OutputFolder::open(const std::string& path, Opening opening) {
    // errno is kept at once, before a later call can overwrite it. EEXIST is no failure here:
    // openExisting finds out whether what is there is a folder.
    const int madeError = ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
    if (opening.makeFailureWins && madeError != 0 && madeError != EEXIST) {
        throw Error(madeError, "use", path);
    }
    return openExisting(path, opening.followLink);
}

OutputFolder OutputFolder::openExisting(const std::string& path, bool followLink) {
    // O_NOFOLLOW concerns only the last name of the path; links in the folders above are followed
    // either way.
    const int fd = ::open(path.c_str(), followLink ? kFolderFlags & ~O_NOFOLLOW : kFolderFlags);
    if (fd < 0) {
        const int error = errno;
        // The open's error alone does not tell a link from another non-folder, so the name is
        // looked at again. This also catches a dangling link when followLink is set.
        if (isLink(AT_FDCWD, path.c_str())) {
            throw LinkInWay(path, linkTarget(AT_FDCWD, path.c_str()));
        }
        throw Error(error, "use", path);
    }
    return OutputFolder(fd, path);
}

std::string OutputFolder::relative(const std::vector<std::string>& folders,
                                   std::size_t count) const {
    std::string joined;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            joined += '/';
        }
        joined += folders[i];
    }
    return joined;
}

void OutputFolder::closeChainFrom(std::size_t level) {
    while (m_chain.size() > level) {
        ::close(fdOf(m_chain.back().second));
        m_chain.pop_back();
    }
}

Handle OutputFolder::enter(const std::vector<std::string>& folders, bool make) {
    // With a/b/c open and a/d wanted, shared is 1: c and b are closed, and d is opened from the
    // kept handle of a. Names are compared exactly, without asking the disk again.
    std::size_t shared = 0;
    while (shared < m_chain.size() && shared < folders.size() &&
           m_chain[shared].first == folders[shared]) {
        ++shared;
    }
    closeChainFrom(shared);
    int parent = fdOf(shared == 0 ? m_handle : m_chain[shared - 1].second);
    for (std::size_t i = shared; i < folders.size(); ++i) {
        const char* name = folders[i].c_str();
        if (make) {
            ::mkdirat(parent, name, 0777);  // it may exist; whether it is usable shows next
        }
        const int fd = ::openat(parent, name, kFolderFlags);
        if (fd < 0) {
            const int error = errno;
            if (isLink(parent, name)) {
                throw LinkInWay(relative(folders, i + 1), linkTarget(parent, name));
            }
            throw Error(error, "create", m_path + '/' + relative(folders, i + 1));
        }
        // Recorded as soon as it is open, so that if a deeper level throws, the chain still owns
        // the handle and the next walk can start from it. The returned handle is the chain's too;
        // callers must not close it.
        m_chain.emplace_back(folders[i], fd);
        parent = fd;
    }
    return parent;
}

File OutputFolder::create(const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        // No file or folder name can hold a '/'; taken as a path, it could pass a link.
        if (part.find('/') != std::string::npos) {
            throw Error(EINVAL, "create", m_path + '/' + part);
        }
    }
    const std::vector<std::string> folders = foldersOf(parts);
    const std::string name = parts.empty() ? std::string() : parts.back();
    const int folder = fdOf(enter(folders));
    const auto path = [&] {
        return m_path + '/' + relative(folders, folders.size()) + (folders.empty() ? "" : "/") +
               name;
    };
    // Checked only after enter, so {"a", ""} makes the folder a and then fails with EISDIR.
    if (namesNoFile(name)) {
        throw Error(EISDIR, "create", path());
    }
    const int fd = createNew(folder, name);
    if (fd < 0) {
        throw Error(errno, "create", path());
    }
    m_pendingFolder = folder;
    m_pendingName = name;
    return File(fd, path());
}

void OutputFolder::commit(File& file) {
    try {
        file.close();
    } catch (const Error&) {
        ::unlinkat(fdOf(m_pendingFolder), m_pendingName.c_str(), 0);
        throw;
    }
}

void OutputFolder::discard(File& file) {
    // The File is let go before its name is removed; the name is looked up in the folder held
    // since create, not by path.
    file = File();
    ::unlinkat(fdOf(m_pendingFolder), m_pendingName.c_str(), 0);
}

std::optional<LinkInWay> OutputFolder::linkOnWay(const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        if (part.find('/') != std::string::npos) {
            return std::nullopt;  // create refuses it before it looks at the disk
        }
    }
    try {
        // Folders entered here stay in the chain, so a create on the same way need not open them
        // again.
        enter(foldersOf(parts), false);
    } catch (const LinkInWay& link) {
        return link;
    } catch (const Error& error) {
        // Missing, or no folder: unpacking would make it, or fail to create the file.
        if (error.error() != ENOENT && error.error() != ENOTDIR) {
            throw;
        }
    }
    return std::nullopt;
}

}  // namespace sys
