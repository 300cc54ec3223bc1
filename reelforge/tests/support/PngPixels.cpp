/*
 * Decodes a PNG through Qt and copies its pixels out row by row.
 */
#include "PngPixels.h"

#include <QImage>
#include <QString>

namespace reelforge::test {

PngPixels decodePng(const std::string& path) {
    const QImage image(QString::fromStdString(path), "png");
    if (image.isNull()) {
        return {};
    }
    PngPixels png{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // pixel() gives 0xAARRGGBB whatever format the image was loaded in, palettes included.
            png.pixels.push_back(image.pixel(x, y));
        }
    }
    return png;
}

}  // namespace reelforge::test
