/*
 * Scales each design rectangle and length on its own, then takes the scroll extent from the scaled
 * rectangles, so it ends exactly at the controls' outer edges.
 */
#include "WindowLayout.h"

#include <algorithm>

namespace hxf::win32 {

namespace {

constexpr int kDesignDpi = 96;

// `pixels` at 96 dpi, at `dpi`, rounded to the nearest pixel as MulDiv rounds.
int scaled(int pixels, int dpi) {
    const long long product = static_cast<long long>(pixels) * dpi;
    // Half the divisor is added first so that the truncating division rounds to nearest: 11 at 120
    // dpi is (1320 + 48) / 96 = 14.
    return static_cast<int>((product + kDesignDpi / 2) / kDesignDpi);
}

Place scaled(const Place& place, int dpi) {
    return {scaled(place.left, dpi), scaled(place.top, dpi), scaled(place.width, dpi),
            scaled(place.height, dpi)};
}

}  // namespace

WindowLayout windowLayout(int dpi) {
    // A zero or negative dpi counts as 1, so no size turns negative.
    dpi = std::max(dpi, 1);
    WindowLayout layout;
    layout.window = scaled(Place{256, 113, 333, 550}, dpi);
    layout.button1 = scaled(Place{16, 5, 97, 25}, dpi);
    layout.button2 = scaled(Place{120, 5, 97, 25}, dpi);
    layout.memo1 = scaled(Place{16, 32, 297, 409}, dpi);
    layout.memo2 = scaled(Place{16, 448, 297, 57}, dpi);
    layout.extentWidth =
        std::max({layout.button2.right(), layout.memo1.right(), layout.memo2.right()});
    layout.extentHeight = layout.memo2.bottom();
    layout.fontHeight = scaled(11, dpi);
    layout.scrollLine = scaled(16, dpi);
    return layout;
}

}  // namespace hxf::win32
