// Every reader Qt has is offered the bytes; the one that takes them names the format.
#include "pictures/PictureFormat.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <limits>

namespace pictures {

std::string pictureFormatOf(std::span<const std::uint8_t> start) {
    if (start.empty() ||
        start.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max())) {
        return {};
    }
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(start.data()),
                                               static_cast<qsizetype>(start.size()));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // Told by the content alone: a buffer has no name.
    QImageReader reader(&device);
    return reader.canRead() ? reader.format().toStdString() : std::string();
}

}  // namespace pictures
