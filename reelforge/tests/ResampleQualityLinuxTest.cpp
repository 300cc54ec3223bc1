// The resampler's frames beside Qt's smooth scaling of the same photos, so that leaving Qt
// for our own filter does not cost quality. The photos are made here: smooth gradients with
// stripes of fine texture and noise over them, at sizes cameras and screens give.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pictures/Picture.h"
#include "pictures/Resample.h"

namespace reelforge {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::uint32_t hashed(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9e3779b1u ^ y * 0x85ebca77u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return h;
}

// Each channel: a gradient across plus waves down and across, of periods in proportion to the
// photo; then a band of fine stripes (a period of 3 to 7 pixels) and noise of ±24 over all.
QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::vector<double> across(static_cast<std::size_t>(width) * 3);
    std::vector<double> down(static_cast<std::size_t>(height) * 3);
    for (int channel = 0; channel < 3; ++channel) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            across[static_cast<std::size_t>(x * 3 + channel)] =
                40 + 120 * u * (channel + 1) / 3 + 30 * std::sin(2 * kPi * u * (channel + 2));
        }
        for (int y = 0; y < height; ++y) {
            const double v = static_cast<double>(y) / height;
            down[static_cast<std::size_t>(y * 3 + channel)] =
                40 * std::cos(2 * kPi * v * (3 - channel));
        }
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const bool striped = y > height / 3 && y < height / 2;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t noise =
                hashed(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            int channels[3];
            for (int channel = 0; channel < 3; ++channel) {
                double value = across[static_cast<std::size_t>(x * 3 + channel)] +
                               down[static_cast<std::size_t>(y * 3 + channel)];
                if (striped && (x / (3 + channel * 2)) % 2 == 0) {
                    value += 50;
                }
                value += static_cast<int>((noise >> (8 * channel)) % 49) - 24;
                channels[channel] = std::clamp(static_cast<int>(std::lround(value)), 0, 255);
            }
            row[x] = qRgb(channels[0], channels[1], channels[2]);
        }
    }
    return image;
}

// Qt's smooth scaling to `scaled`, centred on black as reelforge made frames before (an
// overflow cropped by the same rule as a margin: the odd pixel on the right or bottom).
QImage qtFitted(const QImage& picture, QSize scaled) {
    const QSize frame(320, 240);
    const QImage image = picture.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(frame, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.drawImage(
        QPoint((frame.width() - image.width()) / 2, (frame.height() - image.height()) / 2), image);
    painter.end();
    return canvas;
}

struct Difference {
    double mean[3] = {0, 0, 0};
    int most[3] = {0, 0, 0};
};

Difference differenceOf(const pictures::Picture& ours, const QImage& qt) {
    Difference d;
    for (int y = 0; y < 240; ++y) {
        const auto* theirs = reinterpret_cast<const QRgb*>(qt.constScanLine(y));
        for (int x = 0; x < 320; ++x) {
            const std::uint32_t pixel = ours.row(y)[x];
            const int channels[3][2] = {{pictures::redOf(pixel), qRed(theirs[x])},
                                        {pictures::greenOf(pixel), qGreen(theirs[x])},
                                        {pictures::blueOf(pixel), qBlue(theirs[x])}};
            for (int c = 0; c < 3; ++c) {
                const int delta = std::abs(channels[c][0] - channels[c][1]);
                d.mean[c] += delta;
                d.most[c] = std::max(d.most[c], delta);
            }
        }
    }
    for (double& mean : d.mean) {
        mean /= 320.0 * 240.0;
    }
    return d;
}

TEST(ResampleQuality, FramesStayCloseToQtsSmoothScalingOfPhotos) {
    // Measured with Qt 6 on these photos: mean differences per channel of 0.37 to 0.50 and
    // largest differences of 1 (Qt's sums round differently); the bounds are those, rounded up
    // a little.
    constexpr double kMostMeanDifference = 0.6;
    constexpr int kMostDifference = 2;
    struct Case {
        int width, height;
        pictures::FitMode mode;
        // Our scaled size. Qt is given it rather than left to find its own, which it truncates
        // (1920 × 1080 fills as 426 × 240 there, 427 × 240 here) and which would move every
        // pixel by a fraction. Scaling up is not compared: Qt blends neighbours there, where
        // area averaging repeats each pixel.
        QSize scaled;
    };
    const Case cases[] = {
        {1920, 1080, pictures::FitMode::Fit, {320, 180}},
        {1920, 1080, pictures::FitMode::Fill, {427, 240}},
        {4000, 3000, pictures::FitMode::Fit, {320, 240}},
        {1000, 1000, pictures::FitMode::Fit, {240, 240}},
        {1000, 1000, pictures::FitMode::Fill, {320, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height
                                        << (c.mode == pictures::FitMode::Fill ? " fill" : " fit"));
        const QImage picture = photo(c.width, c.height);
        const pictures::PictureView view{
            picture.width(), picture.height(),
            reinterpret_cast<const std::uint32_t*>(picture.constBits()),
            static_cast<std::ptrdiff_t>(picture.bytesPerLine() / 4)};
        const Difference d =
            differenceOf(pictures::fitToFrame(view, c.mode), qtFitted(picture, c.scaled));
        for (int channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_LE(d.mean[channel], kMostMeanDifference);
            EXPECT_LE(d.most[channel], kMostDifference);
        }
    }
}

}  // namespace
}  // namespace reelforge
