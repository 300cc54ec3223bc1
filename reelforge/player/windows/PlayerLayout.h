// Where the Win32 --play window's parts stand, laid out as the Qt window's: the frame at the
// top, below it the buttons Play/Pause, "< Step" and "Step >" on the left and the frame
// counter on the right. Sizes are the window's at 96 dots per inch, scaled to the monitor's;
// the frame alone is scaled by whole device pixels, so that every pixel of it stays sharp.
#pragma once

namespace reelforge::win32 {

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Box&) const = default;
};

struct PlayerLayout {
    int frameScale = 1;  // device pixels a frame pixel covers, each way
    Box picture;
    Box play;
    Box back;
    Box forward;
    Box counter;
    int clientWidth = 0;
    int clientHeight = 0;
    int fontHeight = 0;  // the characters' height in pixels (CreateFontW takes its negative)
};

// Device pixels a frame pixel covers at `zoom` (1 or 2) on a monitor of `dpi`: the zoom times
// the monitor's scale, rounded down to a whole number and never below the zoom.
int frameScale(int zoom, int dpi);

// The font's character height at `dpi`, for measuring the counter before the layout.
int playerFontHeight(int dpi);

// The layout at `dpi` for a counter whose longest text is `counterWidth` device pixels wide
// in the font of playerFontHeight(dpi).
PlayerLayout playerLayout(int zoom, int dpi, int counterWidth);

}  // namespace reelforge::win32
