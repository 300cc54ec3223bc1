#include "FileDevice.h"

namespace pictures {

FileDevice::FileDevice(sys::File& file)
    : m_file(file), m_sequential(file.kind() != sys::FileKind::Regular) {
    if (!m_sequential) {
        m_size = static_cast<qint64>(file.size());
    }
    // Unbuffered, so that pos() in readData is where the file is to be read; Qt keeps what a
    // stream's reader peeks at in its own buffer.
    open(m_sequential ? QIODevice::ReadOnly : QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 FileDevice::size() const {
    return m_sequential ? QIODevice::size() : m_size;
}

qint64 FileDevice::readData(char* data, qint64 maxSize) {
    const auto wanted = static_cast<std::size_t>(maxSize);
    try {
        const std::size_t got =
            m_sequential ? m_file.read(data, wanted) : m_file.readAt(data, wanted, pos());
        return static_cast<qint64>(got);
    } catch (const sys::Error& error) {
        setErrorString(QString::fromStdString(error.reason()));
        return -1;
    }
}

qint64 FileDevice::writeData(const char*, qint64) {
    return -1;  // read only
}

}  // namespace pictures
