// A GIF's images as stored, walked on its bytes (GifLayout) and composed into the frames it
// shows (GifComposer).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "pictures/GifComposer.h"
#include "pictures/GifLayout.h"
#include "pictures/PictureError.h"

namespace pictures {
namespace {

using common::test::Bytes;
using common::test::GifImageSpec;
using common::test::GifSpec;

// Pictures drawn as text, a row a line: a letter for each colour, '.' for transparent.
const std::map<char, std::uint32_t> kColours{
    {'R', 0xffff0000u}, {'G', 0xff00ff00u}, {'B', 0xff0000ffu},
    {'W', 0xffffffffu}, {'.', 0x00000000u},
};

// The first row sets the width, so the others must be at least as long. A letter that is not in
// kColours throws from at(), which turns a typing slip in a case into an error instead of a wrong
// colour.
Picture pictureOf(const std::vector<std::string>& rows) {
    Picture picture(rows.empty() ? 0 : static_cast<int>(rows[0].size()),
                    static_cast<int>(rows.size()));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.row(y)[x] =
                kColours.at(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
        }
    }
    return picture;
}

// The reverse of pictureOf, so that failures print as drawings. A word that is not in kColours
// stays '?' and cannot match an expected row; a transparent pixel must be exactly zero to read as
// '.'.
std::vector<std::string> rowsOf(const Picture& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.width(); ++x) {
            char letter = '?';
            for (const auto& [name, word] : kColours) {
                letter = word == picture.row(y)[x] ? name : letter;
            }
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}

// One image of a case: its descriptor and the pixels a decoder would hand over for it. The two
// sizes are written separately, and nothing here checks that they agree.
struct Drawn {
    GifImage image;
    std::vector<std::string> pixels;
};

// Defaults to an opaque image that stays in place. The background is not set here, so a test that
// needs one fills it in on the layout.
GifImage at(std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height,
            GifDisposal disposal = GifDisposal::Keep, bool transparent = false) {
    GifImage image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.disposal = disposal;
    image.transparent = transparent;
    return image;
}

struct CompositionCase {
    const char* name;
    // Nothing here means that the file names no background colour, which is a different case from
    // naming one.
    std::optional<std::uint32_t> background;
    std::vector<Drawn> images;
    // The screen, 4 × 2, after the last image.
    std::vector<std::string> expected;
};

TEST(GifComposer, DrawsEachImageAfterTheOneBeforeIsDisposedOf) {
    const std::uint32_t white = kColours.at('W');
    // Covers the whole screen with an opaque colour, so that whatever a later image draws, clears
    // or puts back stands out against it.
    const Drawn red{at(0, 0, 4, 2), {"RRRR", "RRRR"}};
    // An image's disposal shows only once the next image is drawn, so the disposal cases end with
    // a small extra image. In the "previous" case, BB gives RBBR over RRRR; GGG covers three
    // columns of both rows; before W is drawn those columns return to RBB and RRR, not to plain
    // red, and the result is RBBR over RRRW.
    const CompositionCase cases[] = {
        {"keep leaves the image under the next",
         white,
         {red, {at(1, 0, 2, 1), {"GG"}}},
         {"RGGR", "RRRR"}},
        {"transparent pixels leave what is under them",
         white,
         {red, {at(0, 0, 4, 1, GifDisposal::Keep, true), {"G.G."}}},
         {"GRGR", "RRRR"}},
        {"restore to background with a transparent colour clears to transparent",
         white,
         {red,
          {at(1, 0, 2, 2, GifDisposal::Background, true), {"GG", "GG"}},
          {at(0, 1, 1, 1), {"B"}}},
         {"R..R", "B..R"}},
        {"restore to background without one takes the background colour",
         white,
         {red, {at(1, 0, 2, 2, GifDisposal::Background), {"GG", "GG"}}, {at(0, 1, 1, 1), {"B"}}},
         {"RWWR", "BWWR"}},
        {"restore to background with no background named takes the top left pixel",
         std::nullopt,
         {{at(0, 0, 4, 2), {"BRRR", "RRRR"}},
          {at(1, 0, 2, 2, GifDisposal::Background), {"GG", "GG"}},
          {at(3, 1, 1, 1), {"G"}}},
         {"BBBR", "RBBG"}},
        {"restore to previous puts the rectangle back",
         white,
         {red,
          {at(1, 0, 2, 1), {"BB"}},
          {at(0, 0, 3, 2, GifDisposal::Previous), {"GGG", "GGG"}},
          {at(3, 1, 1, 1), {"W"}}},
         {"RBBR", "RRRW"}},
        {"restore to previous of a transparent image",
         white,
         {red,
          {at(0, 0, 2, 2, GifDisposal::Previous, true), {"G.", ".G"}},
          {at(3, 0, 1, 1), {"B"}}},
         {"RRRB", "RRRR"}},
        {"a disposal applies to the next image only",
         white,
         {red,
          {at(0, 0, 1, 1, GifDisposal::Background, true), {"G"}},
          {at(1, 0, 1, 1), {"G"}},
          {at(2, 0, 1, 1), {"G"}}},
         {".GGR", "RRRR"}},
        {"a first image smaller than the screen starts on the background colour",
         white,
         {{at(1, 0, 1, 1), {"G"}}},
         {"WGWW", "WWWW"}},
        {"a first image smaller than the screen with a transparent colour starts transparent",
         white,
         {{at(1, 0, 2, 1, GifDisposal::Keep, true), {"G."}}},
         {".G..", "...."}},
        {"a first image smaller than the screen with no background named starts transparent",
         std::nullopt,
         {{at(1, 0, 1, 1), {"G"}}},
         {".G..", "...."}},
        {"a first image covering the screen leaves its transparent pixels transparent",
         white,
         {{at(0, 0, 4, 2, GifDisposal::Keep, true), {"G.GG", "GGGG"}}},
         {"G.GG", "GGGG"}},
        {"an image past the right and bottom edges is clipped",
         white,
         {red, {at(2, 1, 3, 2), {"GGG", "GGG"}}},
         {"RRRR", "RRGG"}},
        {"a clipped image is disposed of inside the screen",
         white,
         {red,
          {at(2, 1, 3, 2, GifDisposal::Background, true), {"GGG", "GGG"}},
          {at(0, 0, 1, 1), {"B"}}},
         {"BRRR", "RR.."}},
        {"an image wholly past the screen draws nothing and disposes of the last column",
         white,
         {red, {at(5, 0, 2, 1, GifDisposal::Background, true), {"GG"}}, {at(0, 0, 1, 1), {"B"}}},
         {"BRR.", "RRRR"}},
        {"an image wholly below the screen disposes of the last row",
         white,
         {red, {at(1, 3, 2, 1, GifDisposal::Background, true), {"GG"}}, {at(0, 0, 1, 1), {"B"}}},
         {"BRRR", "R..R"}},
    };
    for (const CompositionCase& c : cases) {
        GifLayout layout{4, 2, {}, 0};
        for (const Drawn& drawn : c.images) {
            layout.images.push_back(drawn.image);
            // The layout keeps the background with each image, so the case's one value is copied
            // to them all.
            layout.images.back().background = c.background;
        }
        layout.imageCount = layout.images.size();
        // Made only once the images and their count are complete, since the composer works from
        // this layout.
        GifComposer composer(layout);
        for (const Drawn& drawn : c.images) {
            // The images must go in by file order, because each call draws the next one of the
            // layout. The picture is a temporary that ends with this statement, so its view must
            // not be used after the call.
            composer.drawNext(pictureOf(drawn.pixels).view());
        }
        EXPECT_EQ(composer.drawn(), c.images.size()) << c.name;
        EXPECT_EQ(rowsOf(composer.canvas()), c.expected) << c.name;
    }
}

TEST(GifComposer, GivesFramesOverBlackAndNoImagePastTheLast) {
    GifLayout layout{2, 1, {at(0, 0, 2, 1, GifDisposal::Keep, true)}, 1};
    GifComposer composer(layout);
    Picture image = pictureOf({"G."});
    // Only the zero alpha matters: the colour bits must not leak into the finished frame, where
    // this pixel is expected as opaque black.
    image.row(0)[1] = 0x00123456u;  // transparent, whatever its colour
    composer.drawNext(image.view());
    const Picture frame = composer.frame();
    EXPECT_EQ(frame.row(0)[0], 0xff00ff00u);
    EXPECT_EQ(frame.row(0)[1], 0xff000000u);
    // The layout holds one image and it is already drawn, so a further call has nothing to take
    // its place from and throws.
    EXPECT_THROW(composer.drawNext(image.view()), std::out_of_range);
}

TEST(GifComposer, DrawsAnImageAtItsOwnSize) {
    // Decoders may give fewer or more pixels than the descriptor names.
    GifLayout layout{3, 1, {at(0, 0, 3, 1), at(0, 0, 3, 1)}, 2};
    GifComposer composer(layout);
    composer.drawNext(pictureOf({"RRR"}).view());
    // The descriptor says three pixels wide, but one is given: only column 0 changes and the red
    // of the first image stays in the other two.
    composer.drawNext(pictureOf({"G"}).view());
    EXPECT_EQ(rowsOf(composer.canvas()), std::vector<std::string>{"GRR"});
    GifLayout wide{2, 1, {at(1, 0, 1, 1)}, 1};
    GifComposer clipped(wide);
    // Three pixels arrive for a rectangle one pixel wide that starts in the last column. Only the
    // G fits on the screen, and column 0, which no image covers, stays transparent.
    clipped.drawNext(pictureOf({"GBB"}).view());
    EXPECT_EQ(rowsOf(clipped.canvas()), std::vector<std::string>{".G"});
}

// --- the layout, on the file's bytes ---

GifSpec twoImages() {
    // A screen of 5 × 3 with three global colours and background index 2, the blue one. The tests
    // below change copies of this file, so their expected values depend on the numbers here.
    GifSpec gif{5, 3, {0xff0000, 0x00ff00, 0x0000ff}, 2, {}};
    // Fills the screen with 5 × 3 = 15 pixels, uses the global table, and has a graphic control
    // that says keep and names no transparent colour.
    GifImageSpec first{
        0, 0, 5, 3, 1, std::nullopt, true, {}, false, std::vector<std::uint8_t>(15, 0)};
    // Two pixels at column 1 of the last row, with a table of its own, disposal 2 (background) and
    // colour 1 transparent. It differs from the first image in each property the layout reports,
    // so mixing the two up would show.
    GifImageSpec second{1, 2, 2, 1, 2, std::uint8_t{1}, true, {0x111111, 0x222222}, false, {0, 1}};
    gif.images = {first, second};
    return gif;
}

TEST(GifLayout, ReadsTheScreenAndEachImagesRectangleDisposalAndTransparency) {
    const Bytes bytes = common::test::gifBytes(twoImages());
    const GifLayout layout = gifLayoutOf(SpanBytes(bytes));
    EXPECT_EQ(layout.screenWidth, 5u);
    EXPECT_EQ(layout.screenHeight, 3u);
    ASSERT_EQ(layout.images.size(), 2u);
    EXPECT_EQ(layout.imageCount, 2u);
    const GifImage& first = layout.images[0];
    EXPECT_EQ((std::vector<std::uint32_t>{first.left, first.top, first.width, first.height}),
              (std::vector<std::uint32_t>{0, 0, 5, 3}));
    EXPECT_EQ(first.disposal, GifDisposal::Keep);
    EXPECT_FALSE(first.transparent);
    // The table's 0x0000ff comes back with full alpha added.
    EXPECT_EQ(first.background, 0xff0000ffu);  // the global table's third colour
    EXPECT_TRUE(first.hasColours);
    const GifImage& second = layout.images[1];
    EXPECT_EQ((std::vector<std::uint32_t>{second.left, second.top, second.width, second.height}),
              (std::vector<std::uint32_t>{1, 2, 2, 1}));
    EXPECT_EQ(second.disposal, GifDisposal::Background);
    EXPECT_TRUE(second.transparent);
    // Its own table has two colours: the background index lies past it.
    EXPECT_EQ(second.background, 0u);
}

TEST(GifLayout, ReadsWhatEachGraphicControlSays) {
    struct Case {
        const char* name;
        int disposal;
        std::optional<std::uint8_t> transparent;
        bool control;
        GifDisposal expected;
    };
    // Disposal values without a meaning fall back to keep, as does an image with no control at
    // all. The last row also names a transparent colour, which must still be read although its
    // disposal is not understood.
    const Case cases[] = {
        {"none", 0, std::nullopt, false, GifDisposal::Keep},
        {"keep", 1, std::nullopt, true, GifDisposal::Keep},
        {"background", 2, std::nullopt, true, GifDisposal::Background},
        {"previous", 3, std::uint8_t{0}, true, GifDisposal::Previous},
        {"4 means nothing", 4, std::nullopt, true, GifDisposal::Keep},
        {"7 means nothing", 7, std::uint8_t{1}, true, GifDisposal::Keep},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy each time, so that no row inherits the settings of the one
        // before.
        GifSpec gif = twoImages();
        gif.images[0].disposal = c.disposal;
        gif.images[0].transparent = c.transparent;
        gif.images[0].control = c.control;
        const Bytes bytes = common::test::gifBytes(gif);
        const GifLayout layout = gifLayoutOf(SpanBytes(bytes));
        ASSERT_EQ(layout.images.size(), 2u) << c.name;
        EXPECT_EQ(layout.images[0].disposal, c.expected) << c.name;
        EXPECT_EQ(layout.images[0].transparent, c.transparent.has_value()) << c.name;
        // What an extension says is for the image after it alone.
        EXPECT_EQ(layout.images[1].disposal, GifDisposal::Background) << c.name;
    }
}

TEST(GifLayout, TakesTheScreenFromTheFirstImageWhenItHasNoSizeOrTable) {
    GifSpec gif = twoImages();
    // With no size of its own, the screen reaches from the origin to the far edges of the first
    // image, which is placed below at 2, 1 with a size of 3 × 2: 2 + 3 = 5 wide and 1 + 2 = 3
    // high.
    gif.width = 0;
    gif.height = 0;
    gif.colours.clear();
    // Has no graphic control and brings its own table of one colour, so hasColours must hold for
    // it even without a global table.
    gif.images[0] = {
        2, 1, 3, 2, 0, std::nullopt, false, {0xabcdef}, false, std::vector<std::uint8_t>(6, 0)};
    const Bytes bytes = common::test::gifBytes(gif);
    const GifLayout layout = gifLayoutOf(SpanBytes(bytes));
    EXPECT_EQ(layout.screenWidth, 5u);
    EXPECT_EQ(layout.screenHeight, 3u);
    // No global table: no background, whatever the local tables hold.
    EXPECT_EQ(layout.images[0].background, std::nullopt);
    EXPECT_EQ(layout.images[1].background, std::nullopt);
    EXPECT_TRUE(layout.images[0].hasColours);
}

TEST(GifLayout, TellsAnImageWithNoColourTable) {
    GifSpec gif = twoImages();
    // Without the global table the first image has no colours to draw with, while the second still
    // has its own.
    gif.colours.clear();
    const Bytes bytes = common::test::gifBytes(gif);
    const GifLayout layout = gifLayoutOf(SpanBytes(bytes));
    ASSERT_EQ(layout.images.size(), 2u);
    EXPECT_FALSE(layout.images[0].hasColours);
    EXPECT_TRUE(layout.images[1].hasColours);  // its own
}

TEST(GifLayout, KeepsTheImagesAskedForAndCountsThemAll) {
    const Bytes bytes = common::test::gifBytes(twoImages());
    // The limit applies to the images kept, not to the walk: the second is still passed over and
    // counted, so imageCount may be larger than images.size().
    const GifLayout layout = gifLayoutOf(SpanBytes(bytes), 1);
    EXPECT_EQ(layout.images.size(), 1u);
    EXPECT_EQ(layout.imageCount, 2u);
}

TEST(GifLayout, RefusesCutAndDamagedFilesWithTheirReason) {
    const Bytes whole = common::test::gifBytes(twoImages());
    // The second image's Graphic Control Extension, descriptor, table and data.
    const std::size_t header = 13 + 12;
    // The header is 13 bytes plus 12 for the global table, whose three colours are padded to four.
    // After it come the control extension (8), the descriptor (10) and the code size (1), so the
    // first image's data blocks begin at byte 44.
    const std::size_t firstImage = header + 8 + 10 + 1;
    // Gives the file cut to its first bytes. The size must not be larger than the whole file, or
    // the range would run past its end.
    const auto first = [&whole](std::size_t size) {
        return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    };
    // Gives a copy with one byte changed and leaves the whole file as it was for the other rows.
    const auto with = [&whole](std::size_t at, std::uint8_t value) {
        Bytes changed = whole;
        changed[at] = value;
        return changed;
    };
    const std::string cut = "the GIF data ends before its trailer";
    // Byte 25 is where the first block after the global table starts, which is why the message for
    // the changed byte names it. Bytes 3 and 4 are the two digits of the version: changing the 9
    // to 7 gives another valid signature, while an X in place of the 8 does not.
    const std::pair<Bytes, std::string> cases[] = {
        {first(10), cut},
        {first(20), cut},                 // in the global table
        {first(header + 3), cut},         // in the control extension
        {first(header + 8 + 5), cut},     // in the descriptor
        {first(firstImage + 4), cut},     // in the data
        {first(whole.size() - 13), cut},  // in the local table
        {first(whole.size() - 1), cut},   // no trailer
        {with(header, 0x99), "the GIF data has a block of unknown kind at byte 25"},
        {with(4, '7'), ""},  // GIF87a: a GIF too
        {with(3, 'X'), "the GIF data does not begin with GIF87a or GIF89a"},
    };
    for (const auto& [bytes, reason] : cases) {
        try {
            gifLayoutOf(SpanBytes(bytes));
            // Reached only when the bytes were accepted, so it fails for each row that expects a
            // reason.
            EXPECT_EQ(reason, "") << bytes.size();
        } catch (const PictureError& error) {
            // Cut files, unknown blocks and a wrong signature are all reported as the same kind;
            // only the text tells them apart.
            EXPECT_EQ(error.kind(), PictureError::Kind::Damaged);
            EXPECT_EQ(error.what(), reason) << bytes.size();
        }
    }
}

}  // namespace
}  // namespace pictures
