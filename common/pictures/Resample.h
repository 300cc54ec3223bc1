// Pictures scaled by our own filter, the same on every platform: each pixel of the result is
// the mean of the source area it covers, partial source pixels weighted by the part covered
// (see AxisWeights.h), over the 8-bit values as they are stored, summed exactly in integers
// and rounded half up once at the end. Scaling up by the same rule gives each pixel the
// source pixel it lies in, or a blend of the two it straddles.
#pragma once

#include "pictures/Picture.h"

namespace pictures {

enum class FitMode {
    // The whole picture, scaled to fit inside the frame, centred on black; an odd pixel of
    // margin goes to the right or the bottom.
    Fit,
    // The frame covered, the picture scaled to cover it and its overflow cropped evenly; an
    // odd pixel cropped comes off the right or the bottom.
    Fill,
};

// The largest width or height taken: the sums of a row then fit in 32 bits, and of the
// frame in 64.
inline constexpr int kLargestResampledSide = 1 << 24;

// `picture` scaled to width × height; a copy when that is its size. Throws
// std::invalid_argument for an empty picture or size, std::length_error for a side above
// kLargestResampledSide.
Picture resampled(const PictureView& picture, int width, int height);

// `picture` made into a 320 × 240 frame; a picture of that size is copied as it is. The
// scaled size is rounded to the nearest pixel and is at least 1. Only the part of the picture
// shown is resampled, and besides the frame only a few rows of sums are held. Throws as
// resampled.
Picture fitToFrame(const PictureView& picture, FitMode mode);

}  // namespace pictures
