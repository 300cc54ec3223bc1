// A file of the system layer as a QIODevice: Qt's picture readers read through it, so that
// Qt never opens a path itself and the rules for what may be opened stay in one place.
#pragma once

#include <QIODevice>

#include "sys/File.h"

namespace pictures {

class FileDevice : public QIODevice {
public:
    // Open for reading at once; `file` must outlive the device. A regular file is read at
    // offsets and may be sought in; anything else (a pipe) is read as a stream.
    explicit FileDevice(sys::File& file);

    bool isSequential() const override { return m_sequential; }
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    sys::File& m_file;
    bool m_sequential;
    qint64 m_size = 0;
};

}  // namespace pictures
