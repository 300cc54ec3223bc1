// A picture turned to show upright. The mirrors and the half turn move pixels within the
// picture; the 4 orientations that show rows as columns write a new picture, a band of rows
// at a time, so that its rows are written in runs of neighbouring words rather than one word
// to each row in turn.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "pictures/Orientation.h"

namespace pictures {

namespace {

void mirrorRows(Picture& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        std::reverse(picture.row(y), picture.row(y) + picture.width());
    }
}

void flipRows(Picture& picture) {
    for (int y = 0; y < picture.height() / 2; ++y) {
        std::swap_ranges(picture.row(y), picture.row(y) + picture.width(),
                         picture.row(picture.height() - 1 - y));
    }
}

// Rows packed one after another: the last pixel first.
void halfTurn(Picture& picture) {
    std::reverse(picture.row(0),
                 picture.row(0) + static_cast<std::ptrdiff_t>(picture.width()) * picture.height());
}

// Where the stored pixel (x, y) lands in a picture of the stored height's width: origin +
// x × xStep + y × yStep words from its first pixel.
struct Placement {
    std::ptrdiff_t origin = 0;
    std::ptrdiff_t xStep = 0;
    std::ptrdiff_t yStep = 0;
};

Placement placementOf(Orientation orientation, std::ptrdiff_t width, std::ptrdiff_t height) {
    switch (orientation) {
        case Orientation::LeftTop:  // column x becomes row x
            return {0, height, 1};
        case Orientation::RightTop:  // a quarter turn clockwise
            return {height - 1, height, -1};
        case Orientation::RightBottom:  // column x becomes row width - 1 - x, reversed
            return {width * height - 1, -height, -1};
        default:  // LeftBottom: a quarter turn anticlockwise
            return {(width - 1) * height, -height, 1};
    }
}

Picture transposed(const Picture& picture, const Placement& placement) {
    constexpr int kBand = 16;
    Picture out(picture.height(), picture.width());
    std::uint32_t* const pixels = out.row(0);
    for (int top = 0; top < picture.height(); top += kBand) {
        const int bottom = std::min(picture.height(), top + kBand);
        for (int x = 0; x < picture.width(); ++x) {
            const std::ptrdiff_t column = placement.origin + x * placement.xStep;
            for (int y = top; y < bottom; ++y) {
                pixels[column + y * placement.yStep] = picture.row(y)[x];
            }
        }
    }
    return out;
}

}  // namespace

Picture oriented(Picture picture, Orientation orientation) {
    switch (orientation) {
        case Orientation::TopRight:
            mirrorRows(picture);
            return picture;
        case Orientation::BottomRight:
            halfTurn(picture);
            return picture;
        case Orientation::BottomLeft:
            flipRows(picture);
            return picture;
        case Orientation::LeftTop:
        case Orientation::RightTop:
        case Orientation::RightBottom:
        case Orientation::LeftBottom:
            return transposed(picture, placementOf(orientation, picture.width(), picture.height()));
        case Orientation::TopLeft:
            break;
    }
    return picture;
}

}  // namespace pictures
