// A picture file opened for Qt's readers: a regular file only, its format told by its
// content, JPEG orientation applied. Qt reads it through the system layer's file.
#pragma once

#include <QImageReader>
#include <memory>
#include <string>

#include "FileDevice.h"
#include "sys/File.h"

namespace reelforge {

class PictureFile {
public:
    // Never throws: a file that cannot be opened is simply not readable().
    explicit PictureFile(const std::string& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // True when a reader knows the content as a picture.
    bool readable();
    // The pictures it holds: 1, or the frames of an animated GIF; 0 when unreadable.
    int pictureCount();
    // The next picture, or a null image when there is none or it is damaged.
    QImage next();

private:
    sys::File m_file;
    std::unique_ptr<FileDevice> m_device;
    std::unique_ptr<QImageReader> m_reader;
};

}  // namespace reelforge
