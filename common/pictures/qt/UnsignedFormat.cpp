#include "pictures/qt/UnsignedFormat.h"

#include <QImageReader>
#include <array>

#include "pictures/qt/QtMessages.h"

namespace pictures {

namespace {

// The formats Qt may take a file for by its guess although they have a signature.
bool hasSignature(const QByteArray& qtFormat) {
    static const std::array<const char*, 11> kSigned{"bmp", "dib",  "gif",  "jpeg", "jpg", "png",
                                                     "tif", "tiff", "webp", "ico",  "cur"};
    for (const char* name : kSigned) {
        if (qtFormat == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

QByteArray unsignedFormatOf(QIODevice& device) {
    // The readers' complaints about bytes that are not theirs stay here.
    QtMessageCatch quiet;
    device.seek(0);
    QImageReader guess(&device);
    const QByteArray found = guess.format();
    if (!found.isEmpty() && !hasSignature(found)) {
        return found.toLower();
    }
    // A format whose check comes after one Qt guessed wrongly.
    for (const char* format : {"tga", "wbmp"}) {
        device.seek(0);
        QImageReader reader(&device, format);
        reader.setAutoDetectImageFormat(false);
        if (reader.canRead()) {
            return format;
        }
    }
    return {};
}

}  // namespace pictures
