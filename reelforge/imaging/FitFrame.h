// Any picture made into one 320 × 240 frame.
#pragma once

#include <QImage>

#include "pictures/Picture.h"
#include "pictures/Resample.h"

namespace reelforge {

using pictures::FitMode;

// `picture` over black, fitted to the frame by the portable resampler (pictures/Resample.h).
// A picture of the frame's size keeps its pixels.
pictures::Picture fitFrame(const QImage& picture, FitMode mode);

}  // namespace reelforge
