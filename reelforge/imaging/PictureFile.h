// A picture file opened for Qt's readers: a regular file only, its format told by its
// content, JPEG orientation applied, and read whole or not at all. Qt takes a JPEG cut short
// with a grey end, a GIF cut short as fewer frames and a BMP cut short with black rows,
// silently; here each file of a format with a rule (pictures/Whole.h) is judged on its bytes
// before it is counted.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <memory>
#include <string>

#include "pictures/PictureError.h"
#include "pictures/qt/FileDevice.h"
#include "sys/File.h"

namespace reelforge {

class PictureFile {
public:
    // Never throws: a file that cannot be opened fails at the first call below.
    explicit PictureFile(const std::string& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // The format its content is in, as Qt names it ("png", "jpeg", "gif", ...). Throws
    // PictureError when it cannot be read or is no picture.
    const std::string& format();
    // False for a format without a signature (TGA, WBMP): Qt guesses those from the values of
    // a header, so a file that does not read whole as one may be no picture at all.
    bool hasSignature();
    // The pictures it holds: 1, or the frames of an animation. The file is judged whole or
    // cut first. Throws PictureError.
    int pictureCount();
    // The next picture, read whole. Throws PictureError.
    QImage next();

private:
    // Qt's reader over the file, or over its bytes once they are read whole.
    QImageReader& reader();
    const QByteArray& bytes();
    // Throws PictureError when the bytes are cut short or damaged.
    void checkWhole();
    [[noreturn]] void damaged(const std::string& what) const;

    std::string m_openError;
    sys::File m_file;
    std::unique_ptr<pictures::FileDevice> m_device;
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QImageReader> m_reader;
    std::string m_format;
};

}  // namespace reelforge
