/*
 * Draws a contact sheet: the animation's whole frames as half-size bordered thumbnails, numbered
 * from 1, filling the grid row by row. Reasons to refuse are tested first, so a refused run ends
 * with 1 before a canvas is made or anything is written. Each frame then goes from the source into
 * one reused pixel buffer, becomes a picture, is resampled and drawn into its cell. The PNG is
 * written once, after the last frame.
 */
#include "SheetCommand.h"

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
#include "OutputGuard.h"
#include "names/AsciiCase.h"
#include "pictures/FrameLabel.h"
#include "pictures/Resample.h"

namespace reelforge {

namespace {

constexpr int kThumbWidth = static_cast<int>(kFrameWidth) / 2;
constexpr int kThumbHeight = static_cast<int>(kFrameHeight) / 2;
constexpr int kMargin = 8;
constexpr int kLabelHeight = 18;
constexpr int kMaxColumns = 10;
// The step from one thumbnail to the next. It holds one margin, so drawSheet adds a further
// kMargin to close the far edge: three columns take 3 * kCellWidth + 8 pixels.
constexpr int kCellWidth = kThumbWidth + kMargin;
constexpr int kCellHeight = kThumbHeight + kLabelHeight + kMargin;
constexpr std::uint32_t kBackground = pictures::rgbWord(32, 32, 32);
constexpr std::uint32_t kBorder = pictures::rgbWord(90, 90, 90);
constexpr std::uint32_t kLabel = pictures::rgbWord(224, 224, 224);

// The grid is as near square as whole columns allow, up to kMaxColumns: 5 frames have a root of
// 2.24 and get 3 columns, while 101 would get 11 and are held to 10, so longer animations only
// grow downwards.
int columnsFor(std::uint64_t frames) {
    const auto side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(frames))));
    return std::clamp(side, 1, kMaxColumns);
}

// A sheet is a PNG picture: OUT is named so, and never replaces a picture of another kind (a
// photo given as OUT by mistake).
std::optional<std::string> outputRefusalLine(const std::string& outPath) {
    const std::string tail = ": reelforge --sheet FILE.ani OUT.png";
    if (!names::endsWithAsciiFolded(outPath, ".png")) {
        return "Not writing " + escapedName(outPath) +
               ": a sheet is a PNG picture and its name must end in .png" + tail;
    }
    // Upper case serves both the comparison and the message. An empty format is let through like
    // PNG; any other one is refused.
    const std::string format = names::asciiUppered(pictureFormatOf(outPath));
    if (format.empty() || format == "PNG") {
        return std::nullopt;
    }
    return "Not writing " + escapedName(outPath) + ": it holds a picture in " + format +
           " format and would be replaced; a sheet is a PNG picture" + tail;
}

void fill(pictures::Picture& canvas, std::uint32_t colour) {
    std::fill(canvas.words().begin(), canvas.words().end(), colour);
}

// `thumb` at (x, y) with a one-pixel border around it.
void drawThumb(pictures::Picture& sheet, const pictures::Picture& thumb, int x, int y) {
    for (int row = -1; row <= thumb.height(); ++row) {
        std::uint32_t* line = sheet.row(y + row) + x;
        if (row < 0 || row == thumb.height()) {
            // The rows above and below run from x - 1 for width + 2 pixels, which closes the
            // corners.
            std::fill(line - 1, line + thumb.width() + 1, kBorder);
            continue;
        }
        line[-1] = kBorder;
        std::copy(thumb.row(row), thumb.row(row) + thumb.width(), line);
        line[thumb.width()] = kBorder;
    }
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
        // Tested before the name and format, so that naming the animation as OUT gets its own
        // message.
        if (isSameFile(outPath, animation->source->file())) {
            printLine(out, escapedName(outPath) + " is the animation itself: not replaced");
            return 1;
        }
        if (const std::optional<std::string> refusal = outputRefusalLine(outPath)) {
            printLine(out, *refusal);
            return 1;
        }
        const int columns = columnsFor(frames);
        // Division rounded up, so a part-filled last row still counts: 11 frames in 4 columns give
        // (11 + 3) / 4 = 3 rows.
        const std::uint64_t rows = (frames + static_cast<std::uint64_t>(columns) - 1) /
                                   static_cast<std::uint64_t>(columns);
        // Kept in 64 bits until the limit below has been tested; only then is the narrowing to int
        // sound.
        const std::uint64_t height = rows * kCellHeight + kMargin;
        if (height > 32767) {
            printLine(out, escapedName(animationPath) + ": too many frames for one sheet");
            return 1;
        }
        pictures::Picture sheet(columns * kCellWidth + kMargin, static_cast<int>(height));
        fill(sheet, kBackground);
        std::vector<std::uint16_t> words(kPixelCount);
        const std::span<std::uint16_t, kPixelCount> pixels(words);
        pictures::Picture frame;
        for (std::uint64_t i = 0; i < frames; ++i) {
            // Asked before each frame, so a stop while drawing leaves the loop before writePng is
            // reached.
            throwIfStopped();
            readFramePixels(*animation->source, i, pixels);
            framePicture(pixels, frame);
            const int x =
                kMargin + static_cast<int>(i % static_cast<std::uint64_t>(columns)) * kCellWidth;
            const int y =
                kMargin + static_cast<int>(i / static_cast<std::uint64_t>(columns)) * kCellHeight;
            drawThumb(sheet, pictures::resampled(frame.view(), kThumbWidth, kThumbHeight), x, y);
            pictures::drawLabel(sheet, x, y + kThumbHeight, kThumbWidth, kLabelHeight, i + 1,
                                kLabel);
        }
        writePng(sheet.view(), outPath);
        // A file that failed a check still gets its sheet, but the status is 1.
        return animation->contents.passed() ? 0 : 1;
    });
}

}  // namespace reelforge
