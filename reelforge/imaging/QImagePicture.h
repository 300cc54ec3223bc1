// A QImage of 32-bit pixels (Format_RGB32) seen as a Picture, without a copy: the image
// keeps the pixels, and the picture is valid while the image is unchanged.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

#include "pictures/Picture.h"

namespace reelforge {

inline pictures::PictureView pictureOf(const QImage& image) {
    return pictures::PictureView{image.width(), image.height(),
                                 reinterpret_cast<const std::uint32_t*>(image.constBits()),
                                 static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
}

}  // namespace reelforge
