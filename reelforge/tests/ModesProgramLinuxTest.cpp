// The reading and building modes of the reelforge program, run as a user runs them, where
// Qt reads and draws the pictures and opens the window (Linux only).
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AniFixture.h"
#include "ChildProcess.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

using Strings = std::vector<std::string>;

// The build has to define this macro as a string literal holding the path of the program under
// test.
const std::string kProgram = REELFORGE_BINARY;

class ModesProgramLinuxTest : public testing::Test {
protected:
    // Two frames with a matching count, so that --info passes its checks and --extract has two
    // files to write.
    std::string animation() {
        test::writeBytes(m_dir.file("boot.ani"),
                         test::animationBytes({test::patternFrame(1), test::patternFrame(2)}));
        return m_dir.file("boot.ani");
    }

    test::TempDir m_dir;
};

TEST_F(ModesProgramLinuxTest, ReadingModesWorkWithoutADisplayAndSayNothingOnSuccess) {
    const std::string ani = animation();
    const std::string env = "/usr/bin/env";
    // env removes the variables named with -u and then starts the program, so the result does not
    // depend on the desktop or server the tests run on.
    const Strings noDisplay{"-u", "DISPLAY",         "-u",    "WAYLAND_DISPLAY",
                            "-u", "QT_QPA_PLATFORM", kProgram};
    const auto without = [&](const Strings& arguments) {
        // A fresh copy for each call keeps one mode's arguments out of the next.
        Strings all = noDisplay;
        all.insert(all.end(), arguments.begin(), arguments.end());
        return test::runChild(env, all);
    };
    const test::ChildResult sheet = without({"--sheet", ani, m_dir.file("sheet.png")});
    EXPECT_EQ(sheet.exitStatus, 0);
    EXPECT_EQ(sheet.output + sheet.errors, "");
    // QImage is null when a file cannot be read as a picture, so this proves the sheet is more
    // than an existing file.
    EXPECT_EQ(QImage(QString::fromStdString(m_dir.file("sheet.png"))).isNull(), false);

    const test::ChildResult extract = without({"--extract", ani, m_dir.file("frames")});
    EXPECT_EQ(extract.exitStatus, 0);
    EXPECT_EQ(extract.output + extract.errors, "");
    EXPECT_EQ(test::namesIn(m_dir.file("frames")), (Strings{"frame_0001.png", "frame_0002.png"}));

    const test::ChildResult info = without({"--info", ani});
    EXPECT_EQ(info.exitStatus, 0);
    EXPECT_TRUE(info.output.ends_with("\nall 11 checks passed\n")) << info.output;

    const test::ChildResult play = without({"--play", ani});
    EXPECT_EQ(play.exitStatus, 1);
    // Qt aborts the process when it cannot start a display platform. A signal of 0 with status 1
    // shows that the program ended by itself with its own message.
    EXPECT_EQ(play.signal, 0);
    EXPECT_EQ(play.output,
              "reelforge --play needs a display: DISPLAY and WAYLAND_DISPLAY are unset\n");
}

TEST_F(ModesProgramLinuxTest, EveryModeSaysThatAFifoIsNotARegularFile) {
    const std::string fifo = m_dir.file("pipe.ani");
    // Opening a FIFO for reading normally waits until a writer comes, and none does here. A mode
    // that opened it like a plain file would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Strings modes[] = {
        {"--info", fifo},
        {"--extract", fifo, m_dir.file("frames")},
        {"--sheet", fifo, m_dir.file("sheet.png")},
        // A display that cannot be opened: the file is opened before the window's start.
        {"--play", fifo},
    };
    for (const Strings& mode : modes) {
        SCOPED_TRACE(mode.front());
        Strings arguments{"DISPLAY=:4321", kProgram};
        arguments.insert(arguments.end(), mode.begin(), mode.end());
        const test::ChildResult run = test::runChild("/usr/bin/env", arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.output, "EInOutError: " + fifo + ": a FIFO, not a regular file\n");
    }
}

// A grey TIFF of one pixel whose directory holds a tag libtiff does not know: libtiff warns
// of it on standard error unless told otherwise.
std::vector<std::uint8_t> tiffWithUnknownTag() {
    std::vector<std::uint8_t> b{'I', 'I', 42, 0, 8, 0, 0, 0};
    // Writes the low 16 bits, low byte first: 65000 is 0xFDE8 and becomes E8 FD.
    const auto le16 = [&b](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Tag, type (3: 16 bits, 4: 32 bits), value; the strip follows the IFD at 8 + 2 + 10 × 12
    // + 4 = 134.
    const std::uint32_t entries[][3] = {{256, 3, 1}, {257, 3, 1},   {258, 3, 8}, {259, 3, 1},
                                        {262, 3, 1}, {273, 4, 134}, {277, 3, 1}, {278, 3, 1},
                                        {279, 4, 1}, {65000, 3, 7}};
    // The number of entries in the table. Adding one means raising this and moving the strip
    // offset 134 on by 12.
    le16(10);
    for (const auto& entry : entries) {
        le16(entry[0]);
        le16(entry[1]);
        le16(1);  // count
        le16(0);
        // The value field is four bytes long. In little-endian order a value below 65,536 followed
        // by a zero word reads the same as 16 or as 32 bits, so one form serves both types.
        le16(entry[2]);
        le16(0);
    }
    // Two zero words make the offset of the next directory, 0 for none. They end at byte 134,
    // where the single pixel follows.
    le16(0);
    le16(0);
    b.push_back(0x80);
    return b;
}

TEST_F(ModesProgramLinuxTest, LibtiffsWarningsNeverReachStandardError) {
    test::writeBytes(m_dir.file("grey.tif"), tiffWithUnknownTag());
    const test::ChildResult run =
        test::runChild(kProgram, {"--fit", m_dir.file("a.ani"), m_dir.file("grey.tif")});
    // Success shows that the picture was really read, so the empty standard error below is not due
    // to an early failure.
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output, "Wrote 1 frame, 153,648 bytes, to " + m_dir.file("a.ani") + "\n");
    EXPECT_EQ(run.errors, "");
}

TEST_F(ModesProgramLinuxTest, FitTellsEveryInputThatGivesNoFrameAndLibpngPrintsNothing) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::string folder = m_dir.file("photos");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ASSERT_TRUE(image.save(QString::fromStdString(folder + "/1.png"), "PNG"));
    test::writeBytes(folder + "/2.txt", {'n', 'o', 't', 'e'});
    const test::ChildResult skipped =
        test::runChild(kProgram, {"--fit", m_dir.file("a.ani"), folder});
    // A file left out of a folder is told on standard error but does not fail the run as long as
    // another one gives a frame.
    EXPECT_EQ(skipped.exitStatus, 0);
    EXPECT_EQ(skipped.output, "Wrote 1 frame, 153,648 bytes, to " + m_dir.file("a.ani") +
                                  "; from " + folder + ": 1.png\n");
    EXPECT_TRUE(
        skipped.errors.starts_with("Leaving out " + folder + "/2.txt: not a picture; --fit reads "))
        << skipped.errors;
    // One line end for one file left out: nothing else may be printed there.
    EXPECT_EQ(std::count(skipped.errors.begin(), skipped.errors.end(), '\n'), 1);

    // A PNG cut short is told by its chunks before libpng reads it.
    std::vector<std::uint8_t> png = test::readBytes(folder + "/1.png");
    const std::vector<std::uint8_t> half(png.begin(),
                                         png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    test::writeBytes(m_dir.file("cut.png"), half);
    const test::ChildResult cut =
        test::runChild(kProgram, {"--fit", m_dir.file("b.ani"), m_dir.file("cut.png")});
    EXPECT_EQ(cut.exitStatus, 1);
    EXPECT_TRUE(cut.output.starts_with("Cannot use " + m_dir.file("cut.png") +
                                       ": the PNG data is cut short or damaged (chunk IDAT at "
                                       "byte "))
        << cut.output;
    EXPECT_EQ(cut.errors, "");
    // A failed run must not leave an output file, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("b.ani")));

    // Its chunks whole but its compressed data wrong: libpng would print "libpng error: …"
    // on standard error for this one.
    const std::string text(png.begin(), png.end());
    // The chunk's type is preceded by its length, four bytes with the high one first. The low two
    // are read, which is enough below 65,536: bytes 01 2C give 300.
    const std::size_t idat = text.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const std::size_t length = std::size_t{png[idat - 2]} << 8 | png[idat - 1];
    // The data starts after the four letters of the type. Bytes of 0xFF cannot begin a zlib
    // stream, so decompression fails at once while the chunk keeps its length.
    std::fill_n(png.begin() + static_cast<std::ptrdiff_t>(idat + 4), length, 0xFF);
    // A PNG chunk's CRC covers type and data, hence 4 + length bytes from the type on. It is
    // stored right after the data, high byte first. Without the new value the chunk itself would
    // be found damaged, and the case where the compressed data alone is wrong would go untested.
    const uLong crc = crc32(0, png.data() + idat, static_cast<uInt>(4 + length));
    for (int k = 0; k < 4; ++k) {
        png[idat + 4 + length + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    }
    test::writeBytes(m_dir.file("wrong.png"), png);
    const test::ChildResult wrong =
        test::runChild(kProgram, {"--fit", m_dir.file("c.ani"), m_dir.file("wrong.png")});
    EXPECT_EQ(wrong.exitStatus, 1);
    // The comparison stops after "libpng: " because the words that follow are the library's own.
    EXPECT_TRUE(wrong.output.starts_with("Cannot use " + m_dir.file("wrong.png") +
                                         ": the PNG data is damaged or cut short (libpng: "))
        << wrong.output;
    EXPECT_EQ(wrong.errors, "");
}

TEST_F(ModesProgramLinuxTest, PlayOnADisplayThatCannotBeOpenedSaysSoInOneLine) {
    const std::string ani = animation();
    const std::string tail = "; without one, reelforge --sheet or --extract shows the frames\n";
    // An unreachable display: not :99, where xvfb-run -a (run by other tests meanwhile)
    // starts its server.
    const std::pair<std::string, std::string> cases[] = {
        {"DISPLAY=:4321", "could not connect to display :4321"},
        {"WAYLAND_DISPLAY=wayland-4321", "Qt could not open the display"},
    };
    for (const auto& [setting, reason] : cases) {
        // The three variables are removed before one is set, so each case tests a single kind of
        // display whatever the caller's environment holds.
        const test::ChildResult play =
            test::runChild("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                            "QT_QPA_PLATFORM", setting, kProgram, "--play", ani});
        EXPECT_EQ(play.signal, 0);
        EXPECT_EQ(play.exitStatus, 1);
        EXPECT_EQ(play.output, "reelforge --play needs a display: " + reason + tail);
        // Qt's own complaints about the display must not appear beside the program's line.
        EXPECT_EQ(play.errors, "");
    }
}

TEST_F(ModesProgramLinuxTest, FitSaysWhatItWroteAndAFailedLineStillLeavesTheOutput) {
    QImage white(320, 240, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(QString::fromStdString(m_dir.file("white.png")), "PNG"));
    const Strings arguments{"--fit", m_dir.file("boot.ani"), m_dir.file("white.png")};

    const test::ChildResult told = test::runChild(kProgram, arguments);
    EXPECT_EQ(told.exitStatus, 0);
    EXPECT_EQ(told.output, "Wrote 1 frame, 153,648 bytes, to " + m_dir.file("boot.ani") + "\n");
    EXPECT_EQ(told.errors, "");

    // The first run's file has to go, or the size check at the end could pass on it without the
    // second run writing anything.
    std::filesystem::remove(m_dir.file("boot.ani"));
    test::ChildOptions full;
    // Opening /dev/full succeeds but writing to it fails with "No space left on device", so the
    // summary fails after the animation is done.
    full.stdoutPath = "/dev/full";
    const test::ChildResult untold = test::runChild(kProgram, arguments, full);
    // The status is 1 even though the file is complete, so the message has to say that it was
    // written.
    EXPECT_EQ(untold.exitStatus, 1);
    EXPECT_EQ(untold.errors, m_dir.file("boot.ani") +
                                 " was written, but its summary could not be printed: "
                                 "EInOutError: standard output: No space left on device\n");
    // One whole animation: 32 bytes of header and one record of 153,616.
    EXPECT_EQ(test::readBytes(m_dir.file("boot.ani")).size(), 153'648u);
}

}  // namespace
}  // namespace reelforge
