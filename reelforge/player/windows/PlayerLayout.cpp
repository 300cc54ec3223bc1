#include "PlayerLayout.h"

#include <algorithm>

#include "Ani1.h"

namespace reelforge::win32 {

namespace {

// The window at 96 dots per inch: the margins and spacing of Qt's layouts, the system's
// button height and a width that holds "Pause", and its 9-point font.
constexpr int kDesignDpi = 96;
constexpr int kMargin = 11;
constexpr int kSpacing = 6;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kFontPixels = 12;

// `pixels` at the design's resolution, at `dpi`, rounded to the nearest pixel as MulDiv does.
int scaled(int pixels, int dpi) {
    const long long product = static_cast<long long>(pixels) * dpi;
    return static_cast<int>((product + kDesignDpi / 2) / kDesignDpi);
}

}  // namespace

int frameScale(int zoom, int dpi) {
    return std::max(zoom, zoom * std::max(dpi, 1) / kDesignDpi);
}

int playerFontHeight(int dpi) {
    return scaled(kFontPixels, std::max(dpi, 1));
}

PlayerLayout playerLayout(int zoom, int dpi, int counterWidth) {
    dpi = std::max(dpi, 1);
    PlayerLayout layout;
    layout.frameScale = frameScale(zoom, dpi);
    layout.fontHeight = playerFontHeight(dpi);
    const int margin = scaled(kMargin, dpi);
    const int spacing = scaled(kSpacing, dpi);
    const int buttonWidth = scaled(kButtonWidth, dpi);
    const int buttonHeight = scaled(kButtonHeight, dpi);

    layout.picture = {margin, margin, static_cast<int>(kFrameWidth) * layout.frameScale,
                      static_cast<int>(kFrameHeight) * layout.frameScale};
    const int row = layout.picture.bottom() + spacing;
    layout.play = {margin, row, buttonWidth, buttonHeight};
    layout.back = {layout.play.right() + spacing, row, buttonWidth, buttonHeight};
    layout.forward = {layout.back.right() + spacing, row, buttonWidth, buttonHeight};
    // As wide as the frame, or wider when the buttons and the counter need it.
    const int contentWidth =
        std::max(layout.picture.width, layout.forward.right() - margin + spacing + counterWidth);
    layout.clientWidth = margin + contentWidth + margin;
    layout.clientHeight = row + buttonHeight + margin;
    // The counter's text is right-aligned in the room left of the buttons.
    const int counterLeft = layout.forward.right() + spacing;
    layout.counter = {counterLeft, row, layout.clientWidth - margin - counterLeft, buttonHeight};
    return layout;
}

}  // namespace reelforge::win32
