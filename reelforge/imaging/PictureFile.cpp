#include "PictureFile.h"

namespace reelforge {

PictureFile::PictureFile(const std::string& path) {
    try {
        // A FIFO must not hang the open; it is refused with every other kind but a file.
        m_file = sys::File::openRead(path, sys::Input::RegularOnly);
        m_device = std::make_unique<FileDevice>(m_file);
    } catch (const sys::Error&) {
        return;
    }
    m_reader = std::make_unique<QImageReader>(m_device.get());
    m_reader->setAutoTransform(true);
}

PictureFile::~PictureFile() = default;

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
