/*
 * Calls drawSheet directly and checks what it leaves behind: the status it returns, the text in
 * its stream and the files in a temporary folder. A test writes an animation as boot.ani through
 * the fixture, asks for a sheet, then reads the PNG back with Qt or compares the exact refusal.
 * Frames are found on the sheet by colour, so their order and size are held without fixing where
 * they lie. The stream keeps its text between calls and has to be emptied before the next one.
 */
#include "SheetCommand.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <sstream>

#include "AniFixture.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// Where a colour lies in the picture: the bounding box of its pixels.
QRect boxOf(const QImage& image, QRgb colour) {
    // A default QRect is null, and uniting it with a pixel gives just that pixel. A colour that is
    // absent leaves the box null, which then fails the caller's size check.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// The distinct colours in a region.
std::set<QRgb> coloursIn(const QImage& image, const QRect& region) {
    std::set<QRgb> colours;
    // bottom() and right() are the last row and column inside the region, hence <=. For a null box
    // both are -1, so the set stays empty.
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}

class SheetCommandTest : public testing::Test {
protected:
    // Every call writes the same boot.ani: a second one replaces the first animation, and a path
    // returned earlier then names the new content.
    std::string animation(const std::vector<std::uint8_t>& bytes) {
        test::writeBytes(m_dir.file("boot.ani"), bytes);
        return m_dir.file("boot.ani");
    }

    test::TempDir m_dir;
    std::ostringstream m_out;
};

TEST_F(SheetCommandTest, ShowsEveryFrameAtHalfSizeInReadingOrderWithItsNumber) {
    // Full 5-bit and 6-bit channels must come out as 255: 0x07E0 has all six green bits set and
    // gives (0, 255, 0). Widening by a plain shift would stop at 252.
    const std::pair<std::uint16_t, QRgb> frames[] = {
        {0xF800, qRgb(255, 0, 0)},     {0x07E0, qRgb(0, 255, 0)},   {0x001F, qRgb(0, 0, 255)},
        {0xFFFF, qRgb(255, 255, 255)}, {0xFFE0, qRgb(255, 255, 0)},
    };
    std::vector<test::FrameWords> words;
    for (const auto& frame : frames) {
        words.push_back(test::filledFrame(frame.first));
    }
    const std::string out = m_dir.file("sheet.png");
    ASSERT_EQ(drawSheet(animation(test::animationBytes(words)), out, m_out), 0);
    EXPECT_EQ(m_out.str(), "");
    const QImage sheet(QString::fromStdString(out), "png");
    ASSERT_FALSE(sheet.isNull());

    std::vector<QRect> boxes;
    for (const auto& [word, colour] : frames) {
        const QRect box = boxOf(sheet, colour);
        SCOPED_TRACE(word);
        EXPECT_EQ(box.size(), QSize(160, 120));
        // The bounding box alone could enclose stray pixels; one colour inside it shows a solid
        // frame without blended edges.
        EXPECT_EQ(coloursIn(sheet, box).size(), 1u);
        boxes.push_back(box);
    }
    // Reading order: left to right, then the next row; more than one row for five frames.
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        const bool sameRow = boxes[i].top() == boxes[i - 1].top();
        EXPECT_TRUE(sameRow ? boxes[i].left() > boxes[i - 1].left()
                            : boxes[i].top() > boxes[i - 1].bottom())
            << i;
    }
    EXPECT_GT(boxes.back().top(), boxes.front().bottom());
    // Under each frame, its number in the sheet's own font: the label's colour on the
    // background, and different for different numbers.
    std::vector<QImage> labels;
    for (const QRect& box : boxes) {
        // bottom() is still part of the frame, so the label region starts after a gap of one row.
        // A missing number would leave one colour here, and smoothed letters would add more than
        // two.
        const QRect label(box.left(), box.bottom() + 2, box.width(), 16);
        EXPECT_EQ(coloursIn(sheet, label), (std::set<QRgb>{qRgb(32, 32, 32), qRgb(224, 224, 224)}));
        labels.push_back(sheet.copy(label));
    }
    EXPECT_NE(labels[0], labels[1]);
}

TEST_F(SheetCommandTest, RefusesWhatItCannotShow) {
    const std::string empty = animation(test::animationBytes({}));
    struct Case {
        std::string animation;
        std::string out;
        std::string line;
    };
    // The last case names the animation as its own output, yet the lack of frames is what gets
    // reported.
    const Case cases[] = {
        {empty, m_dir.file("sheet.png"), empty + ": no whole frame to show"},
        {m_dir.file("none.ani"), m_dir.file("sheet.png"),
         "EInOutError: " + m_dir.file("none.ani") + ": No such file or directory"},
        {empty, empty, empty + ": no whole frame to show"},
    };
    for (const Case& c : cases) {
        m_out.str("");
        EXPECT_EQ(drawSheet(c.animation, c.out, m_out), 1);
        EXPECT_EQ(m_out.str(), c.line + "\n");
    }
    // This overwrites the file that empty names, so it has to come after the loop.
    const std::string one = animation(test::animationBytes({test::patternFrame(0)}));
    m_out.str("");
    EXPECT_EQ(drawSheet(one, one, m_out), 1);
    EXPECT_EQ(m_out.str(), one + " is the animation itself: not replaced\n");
    EXPECT_EQ(test::readBytes(one), test::animationBytes({test::patternFrame(0)}));
    EXPECT_EQ(m_dir.names(), Names{"boot.ani"});
}

TEST_F(SheetCommandTest, WritesOnlyPngAndNeverReplacesAPictureOfAnotherKind) {
    const std::string one = animation(test::animationBytes({test::patternFrame(0)}));
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    // The format is passed outright, so the name does not decide the content: photo.png is written
    // as JPEG. The calls inside the table run before the first sheet is attempted.
    const auto save = [&](const std::string& name, const char* format) {
        EXPECT_TRUE(photo.save(QString::fromStdString(m_dir.file(name)), format)) << name;
        return m_dir.file(name);
    };
    const std::string usage = ": reelforge --sheet FILE.ani OUT.png\n";
    struct Case {
        std::string out;
        std::string line;
    };
    const Case refused[] = {
        {save("holiday.jpg", "JPEG"), "Not writing " + m_dir.file("holiday.jpg") +
                                          ": a sheet is a PNG picture and its name must end in "
                                          ".png" +
                                          usage},
        {m_dir.file("new.gif"), "Not writing " + m_dir.file("new.gif") +
                                    ": a sheet is a PNG picture and its name must end in .png" +
                                    usage},
        // The content tells, not the name.
        {save("photo.png", "JPEG"),
         "Not writing " + m_dir.file("photo.png") +
             ": it holds a picture in JPEG format and would be replaced; a sheet is a PNG "
             "picture" +
             usage},
        {save("scan.PNG", "BMP"), "Not writing " + m_dir.file("scan.PNG") +
                                      ": it holds a picture in BMP format and would be replaced; "
                                      "a sheet is a PNG picture" +
                                      usage},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.out);
        // new.gif is not there beforehand, so its refusal must not create it; the others must keep
        // their bytes.
        const bool existed = std::filesystem::exists(c.out);
        const std::vector<std::uint8_t> before = existed ? test::readBytes(c.out) : Bytes();
        m_out.str("");
        EXPECT_EQ(drawSheet(one, c.out, m_out), 1);
        EXPECT_EQ(m_out.str(), c.line);
        EXPECT_EQ(std::filesystem::exists(c.out), existed);
        if (existed) {
            EXPECT_EQ(test::readBytes(c.out), before);
        }
    }
    // An older sheet, or a file that is no picture, is replaced; the extension's case is free.
    test::writeBytes(m_dir.file("notes.png"), {'n', 'o', 't', 'e'});
    for (const std::string& out : {save("old.Png", "PNG"), m_dir.file("notes.png")}) {
        SCOPED_TRACE(out);
        m_out.str("");
        EXPECT_EQ(drawSheet(one, out, m_out), 0);
        EXPECT_EQ(m_out.str(), "");
        // The old picture was 40 wide and the note was no picture, so 176 shows that both were
        // replaced: a single frame takes one column of 160, with 16 more around it.
        EXPECT_EQ(QImage(QString::fromStdString(out), "png").width(), 160 + 16);
    }
}

}  // namespace
}  // namespace reelforge
