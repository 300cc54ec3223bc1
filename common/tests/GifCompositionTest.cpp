// A GIF's frames as the picture reader gives them beside its images as stored, composed:
// GIFs written here from known images, read through the reader and composed by GifLayout and
// GifComposer from the images themselves, frame for frame and pixel for pixel. On Linux the
// reader's frames are Qt's own, so the composer is held to Qt's rules; on Windows they are
// the system's decoded images composed, so the images the system gives are held to those
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "TempFolder.h"
#include "pictures/GifComposer.h"
#include "pictures/GifLayout.h"
#include "pictures/PictureReader.h"
#include "sys/File.h"

namespace pictures {
namespace {

using common::test::Bytes;
using common::test::GifImageSpec;
using common::test::GifSpec;

const std::vector<std::uint32_t> kColours{0xff0000, 0x00ff00, 0x0000ff, 0xffffff,
                                          0x808000, 0x008080, 0x800080, 0x404040};

// width × height indices of a pattern in which neighbours differ, starting at `first`.
std::vector<std::uint8_t> pattern(int width, int height, int first = 0, int count = 8) {
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            indices.push_back(static_cast<std::uint8_t>((first + x + 3 * y) % count));
        }
    }
    return indices;
}

GifImageSpec image(int left, int top, int width, int height, int disposal = 0,
                   std::optional<std::uint8_t> transparent = std::nullopt, int first = 0) {
    GifImageSpec spec;
    spec.left = left;
    spec.top = top;
    spec.width = width;
    spec.height = height;
    spec.disposal = disposal;
    spec.transparent = transparent;
    spec.indices = pattern(width, height, first);
    return spec;
}

struct CompositionCase {
    std::string name;
    GifSpec gif;
};

std::vector<CompositionCase> cases() {
    const auto screen = [](int width, int height, std::vector<GifImageSpec> images,
                           std::vector<std::uint32_t> colours = kColours,
                           std::uint8_t background = 3) {
        return GifSpec{width, height, std::move(colours), background, std::move(images)};
    };
    std::vector<CompositionCase> all{
        {"keep", screen(8, 6, {image(0, 0, 8, 6), image(2, 1, 3, 2, 1), image(4, 3, 4, 3)})},
        {"transparent pixels", screen(8, 6, {image(0, 0, 8, 6), image(1, 1, 6, 4, 0, 2, 1)})},
        {"background with transparency",
         screen(8, 6, {image(0, 0, 8, 6), image(1, 1, 4, 3, 2, 5), image(3, 2, 2, 2)})},
        {"background without transparency",
         screen(8, 6, {image(0, 0, 8, 6), image(1, 1, 4, 3, 2), image(3, 2, 2, 2)})},

        {"background index past the table",
         screen(8, 6, {image(0, 0, 8, 6), image(1, 1, 4, 3, 2), image(5, 2, 2, 2)}, kColours, 200)},
        {"previous", screen(8, 6,
                            {image(0, 0, 8, 6), image(2, 1, 4, 4, 1, std::nullopt, 3),
                             image(1, 0, 5, 3, 3), image(6, 4, 2, 2, 3, 1), image(0, 5, 8, 1)})},
        {"previous with transparency",
         screen(8, 6, {image(0, 0, 8, 6), image(1, 1, 5, 4, 3, 4, 2), image(0, 0, 3, 3)})},
        {"first image smaller than the screen",
         screen(8, 6, {image(2, 1, 3, 3), image(0, 0, 2, 2)})},
        {"first image smaller than the screen with transparency",
         screen(8, 6, {image(2, 1, 3, 3, 0, 1), image(0, 0, 2, 2)})},
        {"first image smaller than the screen with no global table",
         screen(8, 6, {image(2, 1, 3, 3), image(0, 0, 2, 2)}, {})},
        {"first image covering the screen with transparency",
         screen(8, 6, {image(0, 0, 8, 6, 0, 4), image(3, 3, 2, 2, 0, 4)})},
        {"images past the right and bottom edges",
         screen(8, 6,
                {image(0, 0, 8, 6), image(5, 4, 6, 5, 2, 1), image(6, 0, 4, 2, 2),
                 image(0, 3, 3, 5)})},
        {"images wholly past the screen", screen(8, 6,
                                                 {image(0, 0, 8, 6), image(9, 1, 3, 2, 2, 1),
                                                  image(2, 7, 3, 2, 2, 1), image(0, 0, 1, 1)})},
        {"no screen size", screen(0, 0, {image(1, 2, 5, 3), image(0, 0, 3, 3, 0, 1)})},
        {"disposal methods 4 to 7", screen(8, 6,
                                           {image(0, 0, 8, 6), image(1, 1, 3, 3, 4, 1),
                                            image(2, 2, 3, 3, 7), image(0, 0, 2, 2)})},
        {"many codes and clears", screen(60, 40,
                                         {image(0, 0, 60, 40), image(5, 7, 41, 29, 2, 0),
                                          image(10, 10, 50, 30, 3, 6), image(0, 0, 9, 9)})},
    };
    GifSpec local = screen(8, 6, {image(0, 0, 8, 6), image(1, 1, 4, 3, 2), image(5, 2, 2, 2)});
    local.images[0].localColours = {0x102030, 0x405060, 0x708090, 0xa0b0c0,
                                    0x112233, 0x445566, 0x778899, 0xaabbcc};
    // Its background index (3) names a colour of its own table.
    local.images[1].localColours = {0x010101, 0x020202, 0x030303, 0x040404,
                                    0x050505, 0x060606, 0x070707, 0x080808};
    all.push_back({"local tables", local});
    for (GifImageSpec& spec : local.images) {
        spec.localColours = kColours;
    }
    local.colours.clear();
    all.push_back({"background with no global table", local});
    GifSpec colourless = screen(8, 6, {image(0, 0, 8, 6), image(2, 1, 3, 3)}, {});
    colourless.images[1].localColours = kColours;
    all.push_back({"an image with no colour table", colourless});
    GifSpec interlaced = screen(8, 11, {image(0, 0, 8, 11), image(1, 1, 6, 9, 0, 3, 2)});
    interlaced.images[0].interlaced = true;
    interlaced.images[1].interlaced = true;
    all.push_back({"interlaced", interlaced});
    GifSpec uncontrolled = screen(8, 6, {image(0, 0, 8, 6, 0, 1), image(2, 2, 4, 3)});
    uncontrolled.images[1].control = false;
    all.push_back({"image without a control after one with transparency", uncontrolled});
    GifSpec crossing = screen(8, 6, {image(0, 0, 8, 6), image(0, 0, 8, 10)});
    crossing.images[1].interlaced = true;
    all.push_back({"interlaced image past the bottom edge", crossing});
    return all;
}

// Where the composer and Qt part, each for a reason of Qt's that is not copied; the system's
// codecs give the images as stored, and the composer composes them alike there.
#ifdef _WIN32
const std::vector<std::string> kKnownDifferences;
#else
const std::vector<std::string> kKnownDifferences{
    // Qt keeps the last transparent index for an image whose own extension names none,
    // while its decoded pixels are all opaque.
    "image without a control after one with transparency",
    // Qt stops an interlaced image at the first pass that reaches the screen's bottom edge,
    // its first rows repeated downwards instead of the later passes.
    "interlaced image past the bottom edge",
};
#endif

// The frames the reader gives.
std::vector<Picture> readerFrames(const Bytes& bytes) {
    common::test::TempDir folder;
    const std::string path = folder.file("composed.gif");
    common::test::writeBytes(common::test::pathOf(path), bytes);
    sys::File file = sys::File::openRead(path, sys::Input::RegularOnly);
    PictureReader reader(file);
    std::vector<Picture> frames;
    const int count = reader.frameCount();
    for (int k = 0; k < count; ++k) {
        frames.push_back(reader.next());
    }
    return frames;
}

std::vector<Picture> composedFrames(const GifSpec& gif, const Bytes& bytes) {
    const GifLayout layout = gifLayoutOf(SpanBytes(bytes));
    GifComposer composer(layout);
    std::vector<Picture> frames;
    for (std::size_t k = 0; k < gif.images.size(); ++k) {
        const GifImageSpec& spec = gif.images[k];
        Picture stored(spec.width, spec.height);
        stored.words() = common::test::gifImageWords(gif, k);
        composer.drawNext(stored.view());
        frames.push_back(composer.frame());
    }
    return frames;
}

// "" when alike, else where they first part.
std::string firstDifference(const std::vector<Picture>& read, const std::vector<Picture>& ours) {
    if (read.size() != ours.size()) {
        return std::to_string(read.size()) + " frames read, " + std::to_string(ours.size()) +
               " composed";
    }
    for (std::size_t k = 0; k < read.size(); ++k) {
        if (read[k].width() != ours[k].width() || read[k].height() != ours[k].height()) {
            return "frame " + std::to_string(k) + " is of another size";
        }
        for (int y = 0; y < read[k].height(); ++y) {
            for (int x = 0; x < read[k].width(); ++x) {
                if (read[k].row(y)[x] != ours[k].row(y)[x]) {
                    char words[40];
                    std::snprintf(words, sizeof words, "read %08lX, composed %08lX",
                                  static_cast<unsigned long>(read[k].row(y)[x]),
                                  static_cast<unsigned long>(ours[k].row(y)[x]));
                    return "frame " + std::to_string(k) + " at (" + std::to_string(x) + ", " +
                           std::to_string(y) + "): " + words;
                }
            }
        }
    }
    return "";
}

TEST(GifComposition, TheReadersFramesAreTheStoredImagesComposed) {
    for (const CompositionCase& c : cases()) {
        const Bytes bytes = common::test::gifBytes(c.gif);
        const std::string difference =
            firstDifference(readerFrames(bytes), composedFrames(c.gif, bytes));
        const bool known = std::find(kKnownDifferences.begin(), kKnownDifferences.end(), c.name) !=
                           kKnownDifferences.end();
        if (known) {
            // Kept in the list only while it is one.
            EXPECT_NE(difference, "") << c.name << " is no longer a difference";
        } else {
            EXPECT_EQ(difference, "") << c.name;
        }
    }
}

}  // namespace
}  // namespace pictures
