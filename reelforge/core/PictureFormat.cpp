// What an existing file reads as, told by Qt's readers.
#include <QImageReader>

#include "OutputGuard.h"
#include "pictures/qt/FileDevice.h"
#include "sys/File.h"

namespace reelforge {

std::string pictureFormatOf(const std::string& path) {
    try {
        // A FIFO must not hang the open; only a regular file holds a picture to lose.
        sys::File file = sys::File::openRead(path, sys::Input::RegularOnly);
        pictures::FileDevice device(file);
        // Every format the reader knows, told by the content alone, not by the name.
        QImageReader reader(&device);
        return reader.canRead() ? reader.format().toStdString() : std::string();
    } catch (const sys::Error&) {
        return {};  // what cannot be read can hold no picture to lose
    }
}

}  // namespace reelforge
