/*
 * Replays a GIF's stored images one at a time on a canvas of the screen's size that keeps
 * transparency. Each drawNext first disposes of the image before, then saves the area if the new
 * image is to be undone later, then draws. The order matters: the save must see the canvas after
 * that disposal and before the drawing. frame() puts a copy over black, so the canvas stays fit
 * for the next image.
 */
#include "pictures/GifComposer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pictures {

namespace {

constexpr std::uint32_t kTransparent = 0;

bool coversScreen(const GifImage& image, const Picture& screen) {
    return image.left == 0 && image.top == 0 &&
           image.width >= static_cast<std::uint32_t>(screen.width()) &&
           image.height >= static_cast<std::uint32_t>(screen.height());
}

// One side of a disposal rectangle: its first place and its length on a screen side of
// `side` pixels. An image that starts past the side keeps its last place.
std::pair<int, int> disposalSpan(std::uint32_t start, std::uint32_t length, int side) {
    // On a side of 100, a start of 90 and a length of 20 give place 90 and length 10; a start of
    // 150 gives the last place, 99, and length 1.
    const std::int64_t last = side - 1;
    const std::int64_t first = std::min<std::int64_t>(last, start);
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{start} + length, side) - 1;
    const std::int64_t through = std::min(last, std::max<std::int64_t>(0, end));
    return {static_cast<int>(first),
            static_cast<int>(std::max<std::int64_t>(0, through - first + 1))};
}

}  // namespace

GifComposer::GifComposer(const GifLayout& layout)
    : m_layout(layout),
      m_canvas(static_cast<int>(layout.screenWidth), static_cast<int>(layout.screenHeight)) {
    std::fill(m_canvas.words().begin(), m_canvas.words().end(), kTransparent);
}

GifComposer::Rectangle GifComposer::disposalRectangle(const GifImage& image) const {
    // With no pixels there is no last place to clamp to; the empty rectangle makes the row loops
    // do nothing.
    if (m_canvas.empty()) {
        return {};
    }
    const auto [left, width] = disposalSpan(image.left, image.width, m_canvas.width());
    const auto [top, height] = disposalSpan(image.top, image.height, m_canvas.height());
    return {left, top, width, height};
}

void GifComposer::fill(const Rectangle& area, std::uint32_t word) {
    for (int y = area.top; y < area.top + area.height; ++y) {
        std::fill_n(m_canvas.row(y) + area.left, area.width, word);
    }
}

void GifComposer::save(const Rectangle& area) {
    // The buffer grows but does not shrink, so later saves can reuse it. An area is kept in its
    // top left corner, whatever its place on the canvas.
    if (m_previous.width() < area.width || m_previous.height() < area.height) {
        m_previous = Picture(std::max(m_previous.width(), area.width),
                             std::max(m_previous.height(), area.height));
    }
    for (int y = 0; y < area.height; ++y) {
        std::memcpy(m_previous.row(y), m_canvas.row(area.top + y) + area.left,
                    static_cast<std::size_t>(area.width) * 4);
    }
}

// Counts on save() having run for the same image: disposalRectangle depends only on the image and
// the canvas size, so both get the same area.
void GifComposer::restore(const Rectangle& area) {
    for (int y = 0; y < area.height; ++y) {
        std::memcpy(m_canvas.row(area.top + y) + area.left, m_previous.row(y),
                    static_cast<std::size_t>(area.width) * 4);
    }
}

void GifComposer::dispose(const GifImage& image) {
    switch (image.disposal) {
        case GifDisposal::Keep:
            break;
        case GifDisposal::Background:
            // The top left pixel is read as the fallback even when the file names a background, so
            // the canvas must have one.
            if (!m_canvas.empty()) {
                fill(disposalRectangle(image), image.transparent
                                                   ? kTransparent
                                                   : image.background.value_or(m_canvas.row(0)[0]));
            }
            break;
        case GifDisposal::Previous:
            restore(disposalRectangle(image));
            break;
    }
}

void GifComposer::drawNext(const PictureView& image) {
    if (m_drawn >= m_layout.images.size()) {
        throw std::out_of_range("no GIF image is left to draw");
    }
    const GifImage& info = m_layout.images[m_drawn];
    if (m_drawn > 0) {
        // Disposal waits until the next image is drawn, so canvas() and frame() still show an
        // image that is to be undone.
        dispose(m_layout.images[m_drawn - 1]);
    } else if (!coversScreen(info, m_canvas) && (info.transparent || info.background)) {
        fill({0, 0, m_canvas.width(), m_canvas.height()},
             info.transparent ? kTransparent : *info.background);
    }
    if (info.disposal == GifDisposal::Previous) {
        save(disposalRectangle(info));
    }
    // Clipped to the screen; transparent pixels leave what is under them.
    const auto screenWidth = static_cast<std::int64_t>(m_canvas.width());
    const auto screenHeight = static_cast<std::int64_t>(m_canvas.height());
    // Worked out in 64 bits, so an offset past the edge gives a negative room that clamps to 0. On
    // a screen 100 wide, an image of 20 at 90 keeps 10 columns.
    const int width =
        static_cast<int>(std::clamp<std::int64_t>(screenWidth - info.left, 0, image.width));
    // No columns means no rows either, so the loop never forms a pointer at an offset past the end
    // of a row.
    const int height =
        width == 0
            ? 0
            : static_cast<int>(std::clamp<std::int64_t>(screenHeight - info.top, 0, image.height));
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = image.row(y);
        std::uint32_t* to = m_canvas.row(static_cast<int>(info.top) + y) + info.left;
        for (int x = 0; x < width; ++x) {
            // Any alpha but 0 replaces the pixel whole; nothing is blended.
            if ((from[x] >> 24) != 0) {
                to[x] = from[x];
            }
        }
    }
    ++m_drawn;
}

Picture GifComposer::frame() const {
    Picture shown = m_canvas;
    putOverBlack(shown);
    return shown;
}

}  // namespace pictures
