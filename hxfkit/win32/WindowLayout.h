// Where the main window and its controls stand at a given screen resolution: the pixels the
// form was laid out in at 96 dots per inch, scaled to the screen's.
#pragma once

#include "WindowDesign.h"

namespace hxf::win32 {

using Place = design::Rect;

struct WindowLayout {
    Place window;  // the outer frame, on the screen
    // The controls, relative to the window's client area.
    Place button1;
    Place button2;
    Place memo1;
    Place memo2;
    // The area the controls cover, from the client area's corner: a smaller client area
    // scrolls.
    int extentWidth = 0;
    int extentHeight = 0;
    // The font's character height in pixels (CreateFontW takes its negative).
    int fontHeight = 0;
    // How far one click on a scroll bar's arrow scrolls.
    int scrollLine = 0;
};

// The layout at `dpi` dots per inch; at 96 exactly the form's pixels.
WindowLayout windowLayout(int dpi);

}  // namespace hxf::win32
