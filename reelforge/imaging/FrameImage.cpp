#include "FrameImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <stdexcept>
#include <vector>

#include "Ani1.h"
#include "SaveFile.h"
#include "pictures/PngEncoder.h"

namespace reelforge {

void toFrameImage(std::span<const std::uint16_t, kPixelCount> words, QImage& image) {
    const QSize size(static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight));
    if (image.size() != size || image.format() != QImage::Format_RGB32) {
        image = QImage(size, QImage::Format_RGB32);
    }
    const std::uint16_t* word = words.data();
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            row[x] = widenPixelWord(*word++);
        }
    }
}

void writePng(const QImage& image, const std::string& path) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        throw std::runtime_error(path + ": " + writer.errorString().toStdString());
    }
    SaveFile file(path);
    file.write(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    file.commit();
}

void writePng(const pictures::PictureView& picture, const std::string& path) {
    const std::vector<std::uint8_t> encoded = pictures::encodePng(picture);
    SaveFile file(path);
    file.write(encoded);
    file.commit();
}

}  // namespace reelforge
