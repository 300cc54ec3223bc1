// How the main window looks, the same in every form of the window: the form's geometry in
// pixels at 96 dots per inch, its font, the colour of failure lines and the credits. Each form
// turns these into its own toolkit's terms (and the Win32 form scales them to the screen).
#pragma once

#include <algorithm>
#include <string>

namespace hxf::design {

// A rectangle as left, top, width and height, in pixels.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

// The resolution the form was laid out at.
inline constexpr int kDpi = 96;
// The outer frame, on the screen.
inline constexpr Rect kWindow{256, 113, 333, 550};
// The controls, relative to the client area.
inline constexpr Rect kButton1{16, 5, 97, 25};
inline constexpr Rect kButton2{120, 5, 97, 25};
inline constexpr Rect kMemo1{16, 32, 297, 409};  // the log
inline constexpr Rect kMemo2{16, 448, 297, 57};  // the credits
// The area the controls cover, from the client area's corner: a smaller client area scrolls.
inline constexpr int kExtentWidth = std::max({kButton2.right(), kMemo1.right(), kMemo2.right()});
inline constexpr int kExtentHeight = kMemo2.bottom();
// How far one click on a scroll bar's arrow scrolls.
inline constexpr int kScrollLine = 16;

inline constexpr const char* kFontName = "MS Sans Serif";
inline constexpr int kFontPixels = 11;  // the character height

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
};
// Failure lines: a red that reads on light and dark themes alike.
inline constexpr Colour kFailureColour{220, 50, 47};

// The text below the log; `toolkit` is what the form is made with ("Qt 6", "Win32").
inline std::string credits(const std::string& toolkit) {
    return "hxfkit takes HXF firmware images apart and builds them again. Made with C++ and " +
           toolkit + ".";
}

}  // namespace hxf::design
