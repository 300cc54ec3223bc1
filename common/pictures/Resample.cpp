#include "pictures/Resample.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ani1/Ani1Layout.h"
#include "pictures/AxisWeights.h"
#include "pictures/RoundedMean.h"

namespace pictures {

namespace {

constexpr int kFrameWidth = static_cast<int>(ani1::kFrameWidth);
constexpr int kFrameHeight = static_cast<int>(ani1::kFrameHeight);

void checkSize(int width, int height, const char* what) {
    if (width < 1 || height < 1) {
        throw std::invalid_argument(std::string("cannot resample ") + what + " of " +
                                    std::to_string(width) + " × " + std::to_string(height) +
                                    " pixels: it has no pixels");
    }
    if (width > kLargestResampledSide || height > kLargestResampledSide) {
        throw std::length_error(std::string("cannot resample ") + what + " of " +
                                std::to_string(width) + " × " + std::to_string(height) +
                                " pixels: a side is above " +
                                std::to_string(kLargestResampledSide));
    }
}

Picture copied(const PictureView& picture) {
    Picture copy(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(picture.row(y), picture.width, copy.row(y));
    }
    return copy;
}

// Red, green and blue sums of one pixel of a row being built.
struct ChannelSums {
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
};

// Source row `row` resampled across into `sums`, one entry per output column.
void sumAcross(const std::uint32_t* row, const AxisWeights& across, ChannelSums* sums) {
    for (int x = 0; x < across.count(); ++x) {
        const std::uint32_t* pixel = row + across.firstSource(x);
        const std::uint32_t* weight = across.weights(x);
        const int count = across.weightCount(x);
        std::uint64_t red = 0;
        std::uint64_t green = 0;
        std::uint64_t blue = 0;
        for (int t = 0; t < count; ++t) {
            const std::uint64_t w = weight[t];
            red += w * redOf(pixel[t]);
            green += w * greenOf(pixel[t]);
            blue += w * blueOf(pixel[t]);
        }
        sums[x] = {red, green, blue};
    }
}

void addWeighted(const std::vector<ChannelSums>& row, std::uint64_t weight,
                 std::vector<ChannelSums>& sums) {
    for (std::size_t x = 0; x < sums.size(); ++x) {
        sums[x].red += weight * row[x].red;
        sums[x].green += weight * row[x].green;
        sums[x].blue += weight * row[x].blue;
    }
}

void writeMeans(const std::vector<ChannelSums>& sums, const RoundedMean& mean, std::uint32_t* out) {
    for (std::size_t x = 0; x < sums.size(); ++x) {
        out[x] =
            0xff000000u | mean(sums[x].red) << 16 | mean(sums[x].green) << 8 | mean(sums[x].blue);
    }
}

// The source pixels the two tables draw on, resampled into `out` from column `left` and row
// `top` on. In two passes: each source row needed is summed across once into `across`
// (a row shared by two output rows is kept for the second), and the rows of an output row are
// summed down into `down`.
void resampleInto(const PictureView& source, const AxisWeights& across, const AxisWeights& down,
                  Picture& out, int left, int top) {
    const auto width = static_cast<std::size_t>(across.count());
    std::vector<ChannelSums> acrossSums(width);
    std::vector<ChannelSums> downSums(width);
    const RoundedMean mean(across.total() * down.total());
    int summedRow = -1;
    for (int y = 0; y < down.count(); ++y) {
        std::fill(downSums.begin(), downSums.end(), ChannelSums{});
        const std::uint32_t* weight = down.weights(y);
        for (int t = 0; t < down.weightCount(y); ++t) {
            const int sourceRow = down.firstSource(y) + t;
            if (sourceRow != summedRow) {
                sumAcross(source.row(sourceRow), across, acrossSums.data());
                summedRow = sourceRow;
            }
            addWeighted(acrossSums, weight[t], downSums);
        }
        writeMeans(downSums, mean, out.row(top + y) + left);
    }
}

// `length × numerator / denominator` rounded to the nearest whole number, half up, and at
// least 1.
std::int64_t scaledLength(std::int64_t length, std::int64_t numerator, std::int64_t denominator) {
    return std::max<std::int64_t>(1, (2 * length * numerator + denominator) / (2 * denominator));
}

// One axis of a picture placed in the frame: its scaled length, the part of it shown and where
// that part starts in the frame.
struct AxisPlacement {
    std::int64_t scaled = 0;
    std::int64_t firstShown = 0;
    int shown = 0;
    int at = 0;
};

AxisPlacement placed(std::int64_t scaled, int frame) {
    if (scaled <= frame) {
        return {scaled, 0, static_cast<int>(scaled), static_cast<int>((frame - scaled) / 2)};
    }
    return {scaled, (scaled - frame) / 2, frame, 0};
}

}  // namespace

Picture resampled(const PictureView& picture, int width, int height) {
    checkSize(picture.width, picture.height, "a picture");
    checkSize(width, height, "to a size");
    if (width == picture.width && height == picture.height) {
        return copied(picture);
    }
    Picture out(width, height);
    resampleInto(picture, AxisWeights(picture.width, width, 0, width),
                 AxisWeights(picture.height, height, 0, height), out, 0, 0);
    return out;
}

Picture fitToFrame(const PictureView& picture, FitMode mode) {
    checkSize(picture.width, picture.height, "a picture");
    if (picture.width == kFrameWidth && picture.height == kFrameHeight) {
        return copied(picture);
    }
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;
    // Wider than the frame, or its shape: Fit is bound by the width, Fill by the height.
    const bool wide = width * kFrameHeight >= height * kFrameWidth;
    const bool byWidth = wide == (mode == FitMode::Fit);
    const std::int64_t scaledWidth =
        byWidth ? kFrameWidth : scaledLength(width, kFrameHeight, height);
    const std::int64_t scaledHeight =
        byWidth ? scaledLength(height, kFrameWidth, width) : kFrameHeight;
    const AxisPlacement across = placed(scaledWidth, kFrameWidth);
    const AxisPlacement down = placed(scaledHeight, kFrameHeight);
    Picture frame(kFrameWidth, kFrameHeight);
    resampleInto(picture, AxisWeights(width, across.scaled, across.firstShown, across.shown),
                 AxisWeights(height, down.scaled, down.firstShown, down.shown), frame, across.at,
                 down.at);
    return frame;
}

}  // namespace pictures
