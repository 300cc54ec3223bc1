#include "FitFrame.h"

#include <string>

#include "Ani1.h"
#include "QImagePicture.h"
#include "pictures/PictureError.h"

namespace reelforge {

namespace {

// The picture as 0xffRRGGBB words: premultiplying puts each colour over black, and the alpha
// left in the top byte is then made opaque.
QImage overBlack(const QImage& picture) {
    if (!picture.hasAlphaChannel()) {
        return picture.convertToFormat(QImage::Format_RGB32);
    }
    QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < premultiplied.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(premultiplied.scanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            row[x] |= 0xff000000u;
        }
    }
    return premultiplied;
}

}  // namespace

pictures::Picture fitFrame(const QImage& picture, FitMode mode) {
    if (picture.width() > pictures::kLargestResampledSide ||
        picture.height() > pictures::kLargestResampledSide) {
        // No kind of its own: a picture of a size no frame is made from.
        throw pictures::PictureError(
            pictures::PictureError::Kind::NotAPicture,
            "a picture of " + groupedNumber(static_cast<std::uint64_t>(picture.width())) + " × " +
                groupedNumber(static_cast<std::uint64_t>(picture.height())) +
                " pixels, wider or taller than the " +
                groupedNumber(std::uint64_t{pictures::kLargestResampledSide}) +
                " pixels a frame is made from");
    }
    const QImage opaque = overBlack(picture);
    return pictures::fitToFrame(pictureOf(opaque), mode);
}

}  // namespace reelforge
