#include "ImageWriter.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "EntryName.h"
#include "HxfLayout.h"

namespace hxf {

namespace {

// Entries are gathered into writes of this size; file data are read straight into it.
constexpr std::size_t kWriteBufferSize = 1 << 20;

// A hidden name beside the target that nobody uses: ".NAME.XXXXXX".
std::string hiddenPattern(const std::string& target) {
    std::string name = ".";
    name += std::string_view(target).substr(target.rfind('/') + 1);
    name += ".XXXXXX";
    return joinPath(folderOf(target), name);
}

// Runs `tryName(path)` with fresh hidden names until it does not fail with EEXIST.
template <typename TryName>
std::string takeHiddenName(const std::string& target, TryName tryName) {
    std::random_device random;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = hiddenPattern(target);
        for (std::size_t i = path.size() - 6; i < path.size(); ++i) {
            path[i] = kLetters[random() % (sizeof kLetters - 1)];
        }
        if (tryName(path) == 0) {
            return path;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw FileError(errno, "create a new image beside", target);
}

// The path with every symbolic link at its end followed: the file a link points to is
// replaced, not the link. A dangling link gives the path where the file is to be made.
std::string followLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;  // a failure is reported where the path is used
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            throw FileError(errno, "read the link", path);
        }
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : joinPath(folderOf(path), target);
    }
    throw FileError(ELOOP, "follow the links of", path);
}

std::string notRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "是文件夹,不是普通文件";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "是设备,不是普通文件";
    }
    if (S_ISFIFO(mode)) {
        return "是FIFO,不是普通文件";
    }
    if (S_ISSOCK(mode)) {
        return "是套接字,不是普通文件";
    }
    return "不是普通文件";
}

}  // namespace

ImageWriter::ImageWriter(const std::string& target)
    : m_target(followLinks(target)), m_folder(folderOf(m_target)) {
    m_buffer.reserve(kWriteBufferSize);
    lockFolder();
    lockTarget();
    openTemporary();
}

ImageWriter::~ImageWriter() {
    if (!m_committed) {
        discard();
    }
}

void ImageWriter::discard() {
    m_image = File();
    if (!m_temporaryPath.empty()) {
        ::unlink(m_temporaryPath.c_str());
        m_temporaryPath.clear();
    }
}

void ImageWriter::lockFolder() {
    // Jobs that write into one folder read the same in_hxf: one at a time. The lock needs
    // no file of its own, so nothing is left behind however the process ends.
    const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw FileError(errno, "open the folder of", m_target);
    }
    m_folderLock = File::adopt(fd, m_folder);
    if (!m_folderLock.tryLockExclusive()) {
        throw FolderInUse(m_folder);
    }
}

void ImageWriter::lockTarget() {
    struct stat info {};
    if (::lstat(m_target.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return;  // a new image: the folder's lock covers it
        }
        throw FileError(errno, "examine", m_target);
    }
    // Devices, FIFOs, sockets and folders are never opened, let alone replaced.
    if (!S_ISREG(info.st_mode)) {
        throw NotRegular(notRegularReason(info.st_mode));
    }
    // Read and write, as the new image will replace it: a read-only image stays.
    const int fd =
        ::open(m_target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throw FileError(errno, "create", m_target);
    }
    m_targetLock = File::adopt(fd, m_target);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_targetLock = File();
        throw NotRegular(notRegularReason(info.st_mode));  // swapped since it was examined
    }
    if (!m_targetLock.tryLockExclusive()) {
        throw InUse(m_target);
    }
}

void ImageWriter::openTemporary() {
    // An unnamed file vanishes by itself if the process dies; it gets a name only to be
    // renamed over the target. Where the file system cannot, a hidden named file serves.
    int fd = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
        m_image = File::adopt(fd, m_target);
    } else {
        std::string pattern = hiddenPattern(m_target);
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            throw FileError(errno, "create a new image beside", m_target);
        }
        m_temporaryPath = pattern;
        m_image = File::adopt(fd, m_target);
    }
    struct stat old {};
    if (m_targetLock.isOpen() && ::fstat(m_targetLock.fd(), &old) == 0) {
        ::fchmod(m_image.fd(), old.st_mode & 07777);  // the new image keeps the old one's mode
    }
}

void ImageWriter::flush() {
    if (m_buffer.empty()) {
        return;
    }
    // The header is filled in at the end; only the body counts for the checksum.
    const std::int64_t bodyFrom =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(kHeaderSize) - m_flushed);
    if (bodyFrom < static_cast<std::int64_t>(m_buffer.size())) {
        m_checksum.update(std::span(m_buffer).subspan(static_cast<std::size_t>(bodyFrom)));
    }
    m_image.writeAll(m_buffer.data(), m_buffer.size());
    m_flushed += static_cast<std::int64_t>(m_buffer.size());
    m_buffer.clear();
}

void ImageWriter::append(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        if (m_buffer.size() == kWriteBufferSize) {
            flush();
        }
        const std::size_t take = std::min(size, kWriteBufferSize - m_buffer.size());
        m_buffer.insert(m_buffer.end(), bytes, bytes + take);
        bytes += take;
        size -= take;
    }
}

void ImageWriter::appendLe32(std::uint32_t value) {
    std::uint8_t bytes[kNumberSize];
    writeLe32(bytes, value);
    append(bytes, sizeof bytes);
}

std::uint64_t ImageWriter::appendFrom(File& source, std::uint64_t size,
                                      const std::function<void(std::uint64_t done)>& afterChunk) {
    std::uint64_t done = 0;
    while (done < size) {
        if (m_buffer.size() == kWriteBufferSize) {
            flush();
            if (afterChunk) {
                afterChunk(done);
            }
        }
        const std::size_t used = m_buffer.size();
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kWriteBufferSize - used));
        m_buffer.resize(used + want);
        std::size_t got = 0;
        try {
            got = source.read(m_buffer.data() + used, want);
        } catch (...) {
            m_buffer.resize(used);
            throw;
        }
        m_buffer.resize(used + got);
        done += got;
        if (got < want) {
            break;  // the source ended early
        }
    }
    return done;
}

std::uint64_t ImageWriter::appendRange(const File& source, std::int64_t offset, std::uint64_t size,
                                       const std::function<void(std::uint64_t done)>& afterChunk) {
    flush();
    std::uint64_t done = 0;
    while (done < size) {
        if (done > 0 && afterChunk) {
            afterChunk(done);
        }
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kWriteBufferSize));
        m_buffer.resize(want);
        const std::int64_t from = offset + static_cast<std::int64_t>(done);
        const std::size_t got = source.readAt(m_buffer.data(), want, from);
        m_buffer.resize(got);
        if (got == 0) {
            break;
        }
        std::int64_t copyFrom = from;
        std::size_t copied = 0;
        while (copied < got) {
            const std::size_t step = m_image.copyFrom(source, copyFrom, got - copied);
            if (step == 0) {
                break;  // not in the kernel here: the bytes read are written instead
            }
            copied += step;
        }
        if (copied < got) {
            m_image.writeAll(m_buffer.data() + copied, got - copied);
        }
        m_checksum.update(m_buffer);  // only body bytes come this way: the header is flushed
        m_flushed += static_cast<std::int64_t>(got);
        m_buffer.clear();
        done += got;
        if (got < want) {
            break;
        }
    }
    return done;
}

void ImageWriter::patchLe32(std::int64_t offset, std::uint32_t value) {
    if (offset < m_flushed) {
        flush();  // so the whole number lies on the disk, and in the checksum
        std::uint8_t old[kNumberSize];
        if (m_image.readAt(old, sizeof old, offset) != sizeof old) {
            throw FileError(EIO, "read back", m_target);
        }
        std::uint8_t bytes[kNumberSize];
        writeLe32(bytes, value);
        m_image.writeAllAt(bytes, sizeof bytes, offset);
        m_checksum.replace(offset - static_cast<std::int64_t>(kHeaderSize), old, bytes);
    } else {
        writeLe32(m_buffer.data() + (offset - m_flushed), value);
    }
}

std::uint32_t ImageWriter::commit() {
    flush();
    std::uint8_t header[kHeaderSize] = {};
    std::memcpy(header + kMagicOffset, kHeaderMagic.data(), kHeaderMagic.size());
    writeLe32(header + kImageSizeOffset, static_cast<std::uint32_t>(m_flushed));
    writeLe32(header + kChecksumOffset, m_checksum.value());
    std::memcpy(header + kTitleOffset, kHeaderTitle.data(), kHeaderTitle.size());
    m_image.writeAllAt(header, sizeof header, 0);

    if (m_temporaryPath.empty()) {
        // Give the unnamed image a hidden name beside the target, then rename it over.
        const std::string procPath = "/proc/self/fd/" + std::to_string(m_image.fd());
        m_temporaryPath = takeHiddenName(m_target, [&](const std::string& path) {
            return ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
        });
    }
    if (::rename(m_temporaryPath.c_str(), m_target.c_str()) != 0) {
        throw FileError(errno, "replace", m_target);
    }
    m_temporaryPath.clear();
    m_committed = true;
    m_image.close();
    return m_checksum.value();
}

}  // namespace hxf
