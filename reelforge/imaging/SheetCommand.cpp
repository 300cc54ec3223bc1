/*
 * Draws the whole frames of an animation as numbered thumbnails on one sheet and saves it as PNG.
 * drawSheet first runs through the refusals: no whole frame, an output that is the animation
 * itself or is ruled out by its name or content, too many frames. Only then does it start Qt's
 * application and paint, reading one frame at a time into buffers it reuses. The output is written
 * last, so a stop or an error while drawing leaves it as it was.
 */
#include "SheetCommand.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "AnimationFile.h"
#include "FrameImage.h"
#include "Interruption.h"
#include "Lines.h"
#include "Messages.h"
#include "OffscreenApplication.h"
#include "OutputGuard.h"

namespace reelforge {

namespace {

constexpr int kThumbWidth = static_cast<int>(kFrameWidth) / 2;
constexpr int kThumbHeight = static_cast<int>(kFrameHeight) / 2;
constexpr int kMargin = 8;
constexpr int kLabelHeight = 18;
constexpr int kMaxColumns = 10;
// A cell is a thumbnail and its label plus one margin: 168 × 146 pixels for frames of 320 × 240.
// The margin at the left and top edges is added once for the sheet.
constexpr int kCellWidth = kThumbWidth + kMargin;
constexpr int kCellHeight = kThumbHeight + kLabelHeight + kMargin;
const QColor kBackground(32, 32, 32);
const QColor kBorder(90, 90, 90);
const QColor kLabel(224, 224, 224);

int columnsFor(std::uint64_t frames) {
    // Aims at a square grid: 30 frames have a root of about 5.5 and get 6 columns. From 82 frames
    // on the limit of 10 holds and the sheet only grows downwards.
    const auto side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(frames))));
    return std::clamp(side, 1, kMaxColumns);
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool hasPngName(const std::string& path) {
    constexpr std::string_view kExtension = ".png";
    // The length is tested first, as stepping back from the end of a shorter path would leave the
    // string. Case does not matter: OUT.PNG passes.
    return path.size() >= kExtension.size() &&
           std::equal(kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
                      [](char wanted, char c) { return wanted == asciiLower(c); });
}

// A sheet is a PNG picture: OUT is named so, and never replaces a picture of another kind (a
// photo given as OUT by mistake).
std::optional<std::string> outputRefusalLine(const std::string& outPath) {
    const std::string tail = ": reelforge --sheet FILE.ani OUT.png";
    if (!hasPngName(outPath)) {
        return "Not writing " + escapedName(outPath) +
               ": a sheet is a PNG picture and its name must end in .png" + tail;
    }
    std::string format = pictureFormatOf(outPath);
    // Only a format that is found and is not PNG stops the run; an older sheet may be replaced.
    if (format.empty() || format == "png") {
        return std::nullopt;
    }
    std::transform(format.begin(), format.end(), format.begin(), asciiUpper);
    return "Not writing " + escapedName(outPath) + ": it holds a picture in " + format +
           " format and would be replaced; a sheet is a PNG picture" + tail;
}

}  // namespace

int drawSheet(const std::string& animationPath, const std::string& outPath, std::ostream& out) {
    return withErrorLine(out, [&] {
        const std::optional<Animation> animation = openAnimation(animationPath, out);
        if (!animation) {
            return 1;
        }
        const std::uint64_t frames = animation->contents.completeFrames;
        if (frames == 0) {
            printLine(out, escapedName(animationPath) + ": no whole frame to show");
            return 1;
        }
        // Has to come before anything is written: the source is still read while the sheet is
        // drawn.
        if (isSameFile(outPath, animation->source->file())) {
            printLine(out, escapedName(outPath) + " is the animation itself: not replaced");
            return 1;
        }
        if (const std::optional<std::string> refusal = outputRefusalLine(outPath)) {
            printLine(out, *refusal);
            return 1;
        }
        const int columns = columnsFor(frames);
        // Division rounded up, so a last row that is only partly filled counts: 31 frames in 6
        // columns need 6 rows.
        const std::uint64_t rows = (frames + static_cast<std::uint64_t>(columns) - 1) /
                                   static_cast<std::uint64_t>(columns);
        const std::uint64_t height = rows * kCellHeight + kMargin;
        // With 10 columns this allows 224 rows, 32,712 pixels high, and so 2240 frames. It is
        // tested in 64 bits, before the height is narrowed to int for QImage.
        if (height > 32767) {
            printLine(out, escapedName(animationPath) + ": too many frames for one sheet");
            return 1;
        }
        // Declared before the painter and its font, which need it, and so destroyed after them.
        const OffscreenApplication application;
        QImage sheet(columns * kCellWidth + kMargin, static_cast<int>(height),
                     QImage::Format_RGB32);
        sheet.fill(kBackground);
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);

        std::vector<std::uint16_t> words(kPixelCount);
        // The fixed-size span requires the vector to hold exactly kPixelCount words.
        const std::span<std::uint16_t, kPixelCount> pixels(words);
        QImage frame;
        for (std::uint64_t i = 0; i < frames; ++i) {
            // Looked at once per frame, so a stop request does not wait for the whole sheet.
            throwIfStopped();
            readFramePixels(*animation->source, i, pixels);
            toFrameImage(pixels, frame);
            // The remainder gives the column and the quotient the row: with 6 columns, frame index
            // 7 lands in column 1 of row 1, at x = 176 and y = 154.
            const int x =
                kMargin + static_cast<int>(i % static_cast<std::uint64_t>(columns)) * kCellWidth;
            const int y =
                kMargin + static_cast<int>(i / static_cast<std::uint64_t>(columns)) * kCellHeight;
            const QRect thumb(x, y, kThumbWidth, kThumbHeight);
            painter.drawImage(thumb, frame);
            painter.setPen(kBorder);
            // drawRect's outline reaches one pixel beyond the rectangle's width and height. Moving
            // only the top left corner out by one thus puts the border just outside the thumbnail
            // on all four sides, covering none of it.
            painter.drawRect(thumb.adjusted(-1, -1, 0, 0));
            painter.setPen(kLabel);
            // Labels count from 1, while i counts from 0.
            painter.drawText(QRect(x, y + kThumbHeight, kThumbWidth, kLabelHeight), Qt::AlignCenter,
                             QString::number(i + 1));
        }
        // Painting is ended before the image is encoded.
        painter.end();
        writePng(sheet, outPath);
        // The sheet is written even when the animation failed a check; the status still tells of
        // it.
        return animation->contents.passed() ? 0 : 1;
    });
}

}  // namespace reelforge
