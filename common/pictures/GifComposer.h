// A GIF's frames as shown, from its images as stored: each drawn at its offset over what the
// images before it left, after the one before is disposed of as it asked. The rules are
// those of Qt's GIF reader, whose frames the Linux build gives, so that every build shows a
// GIF alike:
// - the screen starts transparent; a first image that does not cover it all first fills it
//   with the background colour (transparent when the image has a transparent colour, and
//   nothing when the file names no background);
// - an image's transparent pixels leave what is under them;
// - "restore to background" fills the image's rectangle with transparency when the image
//   has a transparent colour, else with the background colour (the screen's top left pixel
//   when the file names none);
// - "restore to previous" puts back the rectangle as it was before the image;
// - everything is clipped to the screen, and the disposal rectangle of an image that lies
//   wholly past the screen's right or bottom edge is its last column or row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pictures/GifLayout.h"
#include "pictures/Picture.h"

namespace pictures {

class GifComposer {
public:
    // `layout` must outlive the composer. Throws std::bad_alloc.
    explicit GifComposer(const GifLayout& layout);

    // The images drawn so far: the next one drawn is layout.images[drawn()].
    std::size_t drawn() const { return m_drawn; }
    // Draws the next image, whose pixels as stored are words 0xAARRGGBB (alpha 0 where
    // transparent) in `image`, at its offset. An image smaller or larger than its rectangle
    // is drawn at its own size. Throws std::out_of_range past the last image of the layout.
    void drawNext(const PictureView& image);
    // The screen as the last image left it, transparency kept.
    const Picture& canvas() const { return m_canvas; }
    // The same over black, as a frame.
    Picture frame() const;

private:
    struct Rectangle {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    Rectangle disposalRectangle(const GifImage& image) const;
    void fill(const Rectangle& area, std::uint32_t word);
    void dispose(const GifImage& image);
    void save(const Rectangle& area);
    void restore(const Rectangle& area);

    const GifLayout& m_layout;
    Picture m_canvas;
    // The rectangle of the last image that asked to be undone, as it was before the image.
    Picture m_previous;
    std::size_t m_drawn = 0;
};

}  // namespace pictures
