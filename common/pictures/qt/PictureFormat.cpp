// A format with a signature is told by it; Qt's readers are offered the bytes for the others.
#include "pictures/PictureFormat.h"

#include <QBuffer>
#include <QByteArray>
#include <limits>

#include "names/AsciiCase.h"
#include "pictures/Signature.h"
#include "pictures/qt/UnsignedFormat.h"

namespace pictures {

std::string pictureFormatOf(std::span<const std::uint8_t> start) {
    if (start.empty() ||
        start.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max())) {
        return {};
    }
    if (const std::optional<CheckedFormat> format = signatureFormat(start)) {
        return names::asciiLowered(formatName(*format));
    }
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(start.data()),
                                               static_cast<qsizetype>(start.size()));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    return unsignedFormatOf(device).toStdString();
}

}  // namespace pictures
