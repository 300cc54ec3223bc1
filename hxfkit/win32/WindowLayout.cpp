#include "WindowLayout.h"

#include <algorithm>

namespace hxf::win32 {

namespace {

// `pixels` at the design's dpi, at `dpi`, rounded to the nearest pixel as MulDiv rounds.
int scaled(int pixels, int dpi) {
    const long long product = static_cast<long long>(pixels) * dpi;
    return static_cast<int>((product + design::kDpi / 2) / design::kDpi);
}

Place scaled(const Place& place, int dpi) {
    return {scaled(place.left, dpi), scaled(place.top, dpi), scaled(place.width, dpi),
            scaled(place.height, dpi)};
}

}  // namespace

WindowLayout windowLayout(int dpi) {
    dpi = std::max(dpi, 1);
    WindowLayout layout;
    layout.window = scaled(design::kWindow, dpi);
    layout.button1 = scaled(design::kButton1, dpi);
    layout.button2 = scaled(design::kButton2, dpi);
    layout.memo1 = scaled(design::kMemo1, dpi);
    layout.memo2 = scaled(design::kMemo2, dpi);
    // From the scaled controls, so that rounding never leaves a control's edge outside.
    layout.extentWidth =
        std::max({layout.button2.right(), layout.memo1.right(), layout.memo2.right()});
    layout.extentHeight = layout.memo2.bottom();
    layout.fontHeight = scaled(design::kFontPixels, dpi);
    layout.scrollLine = scaled(design::kScrollLine, dpi);
    return layout;
}

}  // namespace hxf::win32
