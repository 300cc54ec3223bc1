/*
 * Creates files below one output folder, going down one folder at a time by descriptor so that a
 * link put in the way is refused, not followed. create() resolves the parts, enter() opens the
 * folders and keeps them in m_chain for the next file, and the pending members remember where the
 * new file belongs. Each create() must be finished by commit() or discard() before the next one,
 * which overwrites the pending members and may close the folder they refer to.
 */
#include "OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hxf {

namespace {

// A folder descriptor serves only to reach what lies below it, so search permission is
// all it needs.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Serves two ends in create(): such parts add no folder, and as the last part they are refused as
// a file name.
bool namesNoFile(const std::string& part) {
    return part.empty() || part == "." || part == "..";
}

// readlinkat adds no ending zero, so the length it returns sets the size. A failure gives an empty
// text.
std::string linkTarget(int folder, const char* name) {
    std::string target(4096, '\0');
    const ssize_t length = ::readlinkat(folder, name, target.data(), target.size());
    target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return target;
}

// Asked after an open has failed, to tell a link from other causes. It can change errno, so
// callers save that first.
bool isLink(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

LinkInWay::LinkInWay(std::string link, std::string target)
    : std::runtime_error("a symbolic link is in the way: " + link + " -> " + target),
      m_link(std::move(link)),
      m_target(std::move(target)) {}

// Takes over the descriptor; the destructor closes it.
OutputFolder::OutputFolder(int fd, std::string path)
    : m_fd(fd),
      m_path(std::move(path)),
      // Unnamed files are put in place through /proc; without it they could not be.
      m_unnamedFiles(::access("/proc/self/fd", X_OK) == 0) {}

// m_pendingFolder is not closed here: it is a copy of m_fd or of a descriptor in the chain.
OutputFolder::~OutputFolder() {
    closeChainFrom(0);
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// The assignment closes an m_fd that is not negative, so this relies on the member starting out
// negative.
OutputFolder::OutputFolder(OutputFolder&& other) noexcept {
    *this = std::move(other);
}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        closeChainFrom(0);
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_unnamedFiles = other.m_unnamedFiles;
        m_chain = std::move(other.m_chain);
        // Leaves the other object no descriptors, so none is closed twice.
        other.m_chain.clear();
        m_pendingFolder = std::exchange(other.m_pendingFolder, -1);
        m_pendingName = std::move(other.m_pendingName);
        m_pendingPath = std::move(other.m_pendingPath);
        m_pendingNamed = other.m_pendingNamed;
    }
    return *this;
}

// The result of mkdir is not looked at, since the folder may well exist; the open that follows
// shows whether it can be used.
void OutputFolder::make(const std::string& path) {
    ::mkdir(path.c_str(), 0777);
}

OutputFolder OutputFolder::open(const std::string& path, bool followLink) {
    make(path);
    // followLink lifts the ban for this path alone; the folders below are still opened with
    // O_NOFOLLOW.
    const int fd = ::open(path.c_str(), followLink ? kFolderFlags & ~O_NOFOLLOW : kFolderFlags);
    if (fd < 0) {
        const int error = errno;
        if (isLink(AT_FDCWD, path.c_str())) {
            throw LinkInWay(path, linkTarget(AT_FDCWD, path.c_str()));
        }
        throw FileError(error, "use", path);
    }
    return OutputFolder(fd, path);
}

// Joins the first `count` folders: a, b, c with a count of 2 gives "a/b".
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
        ::close(m_chain.back().second);
        m_chain.pop_back();
    }
}

// Reuses the open folders that both paths begin with. After a/b/c, a call for a/b/d shares two
// levels, closes c and opens d below b. The descriptor returned still belongs to the chain or to
// m_fd, so the caller must not close it.
int OutputFolder::enter(const std::vector<std::string>& folders) {
    std::size_t shared = 0;
    while (shared < m_chain.size() && shared < folders.size() &&
           m_chain[shared].first == folders[shared]) {
        ++shared;
    }
    closeChainFrom(shared);
    int parent = shared == 0 ? m_fd : m_chain[shared - 1].second;
    for (std::size_t i = shared; i < folders.size(); ++i) {
        const char* name = folders[i].c_str();
        ::mkdirat(parent, name, 0777);  // it may exist; whether it is usable shows next
        const int fd = ::openat(parent, name, kFolderFlags);
        if (fd < 0) {
            const int error = errno;
            if (isLink(parent, name)) {
                throw LinkInWay(relative(folders, i + 1), linkTarget(parent, name));
            }
            throw FileError(error, "create", m_path + '/' + relative(folders, i + 1));
        }
        // Recorded at once, so that if a deeper folder fails, this one is still closed later and
        // can be reused.
        m_chain.emplace_back(folders[i], fd);
        parent = fd;
    }
    return parent;
}

// The parts a, "..", b, f give the folder b and the file f; a is never made.
File OutputFolder::create(const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        // No file or folder name can hold a '/'; taken as a path, it could pass a link.
        if (part.find('/') != std::string::npos) {
            throw FileError(EINVAL, "create", m_path + '/' + part);
        }
    }
    // Resolved by name: no link is ever followed, so ".." is the folder entered before.
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part == "..") {
            // At the top there is nothing to leave, so ".." is dropped and the path cannot rise
            // above the output folder.
            if (!folders.empty()) {
                folders.pop_back();
            }
        } else if (!namesNoFile(part) && i + 1 < parts.size()) {
            folders.push_back(part);
        }
    }
    const std::string name = parts.empty() ? std::string() : parts.back();
    const int folder = enter(folders);
    const std::string path =
        m_path + '/' + relative(folders, folders.size()) + (folders.empty() ? "" : "/") + name;
    struct stat existing {};
    if (namesNoFile(name) ||
        (::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(existing.st_mode))) {
        // An existing folder is never replaced by a file. A link to a folder is not taken for one,
        // because the test does not follow it.
        throw FileError(EISDIR, "create", path);
    }
    m_pendingFolder = folder;
    m_pendingName = name;
    m_pendingPath = path;
    if (m_unnamedFiles) {
        // The file has no name yet, so an older file of that name stays until commit().
        const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_pendingNamed = false;
            return File::adopt(fd, path);
        }
        // These errors can mean that unnamed files are not supported here; others, such as a full
        // disk, are real failures.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            throw FileError(errno, "create", path);
        }
        m_unnamedFiles = false;  // this file system has none
    }
    // Replaced, never written through: a link with this name goes, not what it points to.
    ::unlinkat(folder, name.c_str(), 0);
    // O_EXCL makes this fail if something took the name again after it was removed.
    const int fd =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw FileError(errno, "create", path);
    }
    m_pendingNamed = true;
    return File::adopt(fd, path);
}

// Expects the file that the last create() returned. A named file is already in its place and only
// needs closing.
void OutputFolder::commit(File& file) {
    if (m_pendingNamed) {
        file.close();
        return;
    }
    const std::string unnamed = "/proc/self/fd/" + std::to_string(file.fd());
    const char* name = m_pendingName.c_str();
    int result;
    int attempts = 0;
    // linkat does not replace an existing name, so the old one is removed first. If another takes
    // its place in between, this is tried up to three times in all.
    do {
        // A file or link of that name goes only now that its successor is whole.
        ::unlinkat(m_pendingFolder, name, 0);
        result = ::linkat(AT_FDCWD, unnamed.c_str(), m_pendingFolder, name, AT_SYMLINK_FOLLOW);
    } while (result != 0 && errno == EEXIST && ++attempts < 3);
    if (result != 0) {
        // Saved before the file is dropped, as closing it may change errno.
        const int error = errno;
        file = File();
        throw FileError(error, "create", m_pendingPath);
    }
    try {
        // Closing can bring up a write error that was held back, so the name just given is then
        // taken away again.
        file.close();
    } catch (const FileError&) {
        ::unlinkat(m_pendingFolder, name, 0);
        throw;
    }
}

// An unnamed file vanishes when closed, leaving an older file of that name untouched; a named one
// must also be removed.
void OutputFolder::discard(File& file) {
    file = File();
    if (m_pendingNamed) {
        ::unlinkat(m_pendingFolder, m_pendingName.c_str(), 0);
    }
}

}  // namespace hxf
