// Any picture made into one 320 × 240 frame.
#pragma once

#include <QImage>

namespace reelforge {

enum class FitMode {
    // The whole picture, scaled to fit inside the frame, centred on black.
    Fit,
    // The frame filled, the picture scaled to cover it and its overflow cropped evenly.
    Fill,
};

// Returns a 320 × 240 RGB32 image. A picture of that size keeps its pixels; transparent
// pixels are put over black.
QImage fitFrame(const QImage& picture, FitMode mode);

}  // namespace reelforge
