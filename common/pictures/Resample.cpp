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

    void add(const ChannelSums& sums, std::uint64_t weight) {
        red += weight * sums.red;
        green += weight * sums.green;
        blue += weight * sums.blue;
    }
    void add(const ChannelSums& sums) {
        red += sums.red;
        green += sums.green;
        blue += sums.blue;
    }
};

// Sums of red and blue side by side in the two 32-bit halves of one word, and of green in
// another: two multiplies weigh a pixel's three channels. Exact while a sum stays below 2^32,
// which sums of weights up to the largest side give (255 × 2^24 < 2^32).
struct PackedSums {
    std::uint64_t redBlue = 0;
    std::uint64_t green = 0;

    static std::uint64_t redBlueOf(std::uint32_t pixel) {
        return std::uint64_t{pixel & 0x00ff0000u} << 16 | (pixel & 0x000000ffu);
    }
    void add(std::uint32_t pixel, std::uint64_t weight) {
        redBlue += weight * redBlueOf(pixel);
        green += weight * (pixel & 0x0000ff00u);
    }
    void add(const PackedSums& sums, std::uint64_t weight) {
        redBlue += weight * sums.redBlue;
        green += weight * sums.green;
    }
    ChannelSums unpacked() const { return {redBlue >> 32, green >> 8, redBlue & 0xffffffffu}; }
};

// The channels of `count` pixels summed plainly. Red and blue are summed in the 16-bit halves
// of a 32-bit word, which hold the sum of 257 values at most: so 256 at a time.
PackedSums plainSums(const std::uint32_t* pixel, int count) {
    PackedSums sums;
    while (count > 0) {
        const int chunk = std::min(count, 256);
        std::uint32_t redBlue = 0;
        std::uint32_t green = 0;
        for (int t = 0; t < chunk; ++t) {
            redBlue += pixel[t] & 0x00ff00ffu;
            green += pixel[t] & 0x0000ff00u;
        }
        sums.redBlue += std::uint64_t{redBlue >> 16} << 32 | (redBlue & 0xffffu);
        sums.green += green;
        pixel += chunk;
        count -= chunk;
    }
    return sums;
}

// Source row `row` resampled across into `sums`, one entry per output column: the ends of each
// run weighted, the whole pixels between them summed plainly and weighted once.
void sumAcross(const std::uint32_t* row, const AxisWeights& across, ChannelSums* sums) {
    for (int x = 0; x < across.count(); ++x) {
        const AxisWeights::Run& run = across.run(x);
        const std::uint32_t* pixel = row + run.firstSource;
        PackedSums sum;
        sum.add(pixel[0], run.firstWeight);
        if (run.count > 1) {
            sum.add(plainSums(pixel + 1, run.count - 2), across.wholeWeight());
            sum.add(pixel[run.count - 1], run.lastWeight);
        }
        sums[x] = sum.unpacked();
    }
}

void writeMeans(const std::vector<ChannelSums>& sums, const RoundedMean& mean, std::uint32_t* out) {
    for (std::size_t x = 0; x < sums.size(); ++x) {
        out[x] =
            0xff000000u | mean(sums[x].red) << 16 | mean(sums[x].green) << 8 | mean(sums[x].blue);
    }
}

// Source rows summed across, the last one kept: the row where two output rows meet is summed
// once for both.
class RowsAcross {
public:
    RowsAcross(const PictureView& source, const AxisWeights& across)
        : m_source(source), m_across(across), m_sums(static_cast<std::size_t>(across.count())) {}

    const std::vector<ChannelSums>& row(int sourceRow) {
        if (sourceRow != m_summedRow) {
            sumAcross(m_source.row(sourceRow), m_across, m_sums.data());
            m_summedRow = sourceRow;
        }
        return m_sums;
    }

private:
    const PictureView& m_source;
    const AxisWeights& m_across;
    std::vector<ChannelSums> m_sums;
    int m_summedRow = -1;
};

// The source pixels the two tables draw on, resampled into `out` from column `left` and row
// `top` on: each source row needed is summed across (AxisWeights.h), then the rows of each
// output row are summed down, the whole ones between its first and last plainly.
void resampleInto(const PictureView& source, const AxisWeights& across, const AxisWeights& down,
                  Picture& out, int left, int top) {
    const auto width = static_cast<std::size_t>(across.count());
    RowsAcross rows(source, across);
    std::vector<ChannelSums> wholeRows(width);
    std::vector<ChannelSums> sums(width);
    const RoundedMean mean(across.total() * down.total());
    for (int y = 0; y < down.count(); ++y) {
        const AxisWeights::Run& run = down.run(y);
        std::fill(sums.begin(), sums.end(), ChannelSums{});
        const auto addRow = [&](const std::vector<ChannelSums>& row, std::uint64_t weight) {
            for (std::size_t x = 0; x < width; ++x) {
                sums[x].add(row[x], weight);
            }
        };
        addRow(rows.row(run.firstSource), run.firstWeight);
        if (run.count > 1) {
            std::fill(wholeRows.begin(), wholeRows.end(), ChannelSums{});
            for (int t = 1; t < run.count - 1; ++t) {
                const std::vector<ChannelSums>& row = rows.row(run.firstSource + t);
                for (std::size_t x = 0; x < width; ++x) {
                    wholeRows[x].add(row[x]);
                }
            }
            addRow(wholeRows, down.wholeWeight());
            addRow(rows.row(run.firstSource + run.count - 1), run.lastWeight);
        }
        writeMeans(sums, mean, out.row(top + y) + left);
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
