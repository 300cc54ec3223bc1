#include "PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reelforge {

PictureFile::PictureFile(const std::string& path) {
    // O_NONBLOCK: a FIFO must not hang the open; it is refused just after.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !m_file.open(m_fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return;
    }
    m_reader = std::make_unique<QImageReader>(&m_file);
    m_reader->setAutoTransform(true);
}

PictureFile::~PictureFile() {
    m_reader.reset();
    m_file.close();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool PictureFile::readable() {
    return m_reader && m_reader->canRead();
}

int PictureFile::pictureCount() {
    if (!readable()) {
        return 0;
    }
    if (!m_reader->supportsAnimation()) {
        return 1;
    }
    return std::max(m_reader->imageCount(), 1);
}

QImage PictureFile::next() {
    QImage image;
    if (m_reader && !m_reader->read(&image)) {
        return QImage();
    }
    return image;
}

}  // namespace reelforge
