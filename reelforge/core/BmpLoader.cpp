#include "BmpLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "EInOutError.h"

namespace reelforge {

struct BmpLoader::Buffers {
    QByteArray file;
    QImage image;
};

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

[[noreturn]] void fail(const std::string& path, int error) {
    throw BitmapLoadError(path, EInOutError::reason(error));
}

// Reads up to `size` bytes (the size the file had when it was opened) into `buffer`.
void readWhole(int fd, std::size_t size, QByteArray& buffer, const std::string& path) {
    buffer.resize(static_cast<qsizetype>(size));
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer.data() + done, size - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(path, errno);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    buffer.resize(static_cast<qsizetype>(done));
}

// Decodes into `image`, which is reused when the size and pixel format stay the same.
void decode(QIODevice& device, QImage& image, const std::string& path) {
    QImageReader reader(&device, "bmp");
    // Only the BMP reader may look at the file: a PNG or anything else named .bmp fails.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);

    const QSize reported = reader.size();
    if (reported == QSize() || reported.width() <= 0 ||
        reported.height() == std::numeric_limits<int>::min()) {
        throw BitmapLoadError(path, reader.errorString().toStdString());
    }
    // The reader reports a top-down file's height as negative.
    const QSize size(reported.width(), std::abs(reported.height()));
    const QImage::Format format = reader.imageFormat();
    if (image.size() != size || image.format() != format) {
        // Refuses what is beyond the reader's own allocation limit, as read() itself would.
        if (!QImageIOHandler::allocateImage(size, format, &image)) {
            throw BitmapLoadError(path, "picture size refused: empty, or beyond the limit");
        }
    }
    // The reader writes only the pixels the file gives; RLE skips and truncated files would
    // otherwise leave uninitialised memory in the picture.
    image.fill(0);
    if (!reader.read(&image)) {
        throw BitmapLoadError(path, reader.errorString().toStdString());
    }
    if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_RGB32);
    }
}

Picture pictureOf(const QImage& image) {
    return Picture{image.width(), image.height(),
                   reinterpret_cast<const std::uint32_t*>(image.constBits()),
                   static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
}

}  // namespace

BitmapLoadError::BitmapLoadError(const std::string& path, const std::string& reason)
    : std::runtime_error(path + ": " + reason), m_path(path), m_reason(reason) {}

BmpLoader::BmpLoader() : m_buffers(std::make_unique<Buffers>()) {}

BmpLoader::~BmpLoader() = default;

Picture BmpLoader::load(const std::string& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0) {
        fail(path, errno);
    }
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) {
        fail(path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        fail(path, EISDIR);
    }
    const bool regular = S_ISREG(info.st_mode);
    const auto size = static_cast<std::size_t>(info.st_size);
    if (regular && size == 0) {
        return Picture{};
    }
    QImage& image = m_buffers->image;
    if (regular && size <= kWholeFileLimit) {
        readWhole(file.fd(), size, m_buffers->file, path);
        QBuffer device(&m_buffers->file);
        device.open(QIODevice::ReadOnly);
        decode(device, image, path);
    } else {
        QFile device;
        if (!device.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            throw BitmapLoadError(path, device.errorString().toStdString());
        }
        decode(device, image, path);
    }
    return pictureOf(image);
}

}  // namespace reelforge
