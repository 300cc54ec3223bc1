/*
 * Scales a picture to the frame with its proportions kept and paints it centred on black; one
 * already of that size and without alpha only has its format converted.
 */
#include "FitFrame.h"

#include <QPainter>

#include "Ani1.h"

namespace reelforge {

QImage fitFrame(const QImage& picture, FitMode mode) {
    const QSize frame(static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight));
    if (picture.size() == frame && !picture.hasAlphaChannel()) {
        return picture.convertToFormat(QImage::Format_RGB32);
    }
    const QImage scaled =
        picture.size() == frame
            ? picture
            : picture.scaled(
                  frame,
                  mode == FitMode::Fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
                  Qt::SmoothTransformation);
    QImage canvas(frame, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    // A 400 × 200 picture lands as 320 × 160 at y = 40 in Fit, or as 480 × 240 at x = -80 in Fill,
    // where the canvas edges crop it.
    painter.drawImage(
        QPoint((frame.width() - scaled.width()) / 2, (frame.height() - scaled.height()) / 2),
        scaled);
    painter.end();
    return canvas;
}

}  // namespace reelforge
