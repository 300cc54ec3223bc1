/*
 * Runs whole conversions through run() inside the test process and checks the exit status, the
 * message, the folder's content and the bytes of the animation. The fixture remembers the picture
 * behind each bitmap it makes, so the expected frame can be worked out from the pixels and
 * compared with the record cut from the file. A recording loader notes which inputs were opened
 * and in what order, which shows how far a run got. Stop requests and write faults outlive a run,
 * so the tests that set them clear them right afterwards.
 */
#include "Run.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Ani1.h"
#include "BmpFixture.h"
#include "BmpLoader.h"
#include "Interruption.h"
#include "PixelWord.h"
#include "SaveFile.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;
using test::Rgb;
using test::TestPicture;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// Stands for an earlier output. It is neither a picture nor an animation, and any change to it
// shows that a failed run touched the file.
const Bytes kOldContent{'k', 'e', 'e', 'p', ' ', 'm', 'e'};

// The frame record a picture must become, worked out here pixel by pixel.
Bytes expectedRecord(const TestPicture& picture) {
    // These 16 bytes come before the pixels and are the same for every frame. With 320 × 240 words
    // of two bytes after them, a record is 153,616 bytes long.
    Bytes record{0x40, 0x01, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00,
                 0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00};
    for (const Rgb& c : picture.pixels) {
        const std::uint16_t word = pixelWord(c.red, c.green, c.blue);
        // The low byte goes first: the word 0xF800 is stored as 0x00, 0xF8.
        record.push_back(static_cast<std::uint8_t>(word & 0xFF));
        record.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return record;
}

// Cuts one record out of the file, counting frames from 0; with a 32-byte header and records of
// 153,616 bytes, frame 1 starts at 153,648. The length is not checked here, so the file must hold
// the whole record.
Bytes recordAt(const Bytes& file, std::size_t frame) {
    const auto start =
        file.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + frame * kFrameRecordSize);
    return Bytes(start, start + kFrameRecordSize);
}

std::uint32_t frameCountOf(const Bytes& file) {
    // The count lies in bytes 20 to 23, lowest byte first, so 13 frames read 13, 0, 0, 0. Each
    // byte is widened before its shift, because a byte of 128 or more shifted by 24 would not fit
    // a signed int.
    return std::uint32_t{file[20]} | std::uint32_t{file[21]} << 8 | std::uint32_t{file[22]} << 16 |
           std::uint32_t{file[23]} << 24;
}

// Each test gets its own fixture and so its own folder. Within one test the output text and the
// list of opened paths keep growing from run to run, so loops that compare them must reset them
// first.
class RunTest : public testing::Test {
protected:
    // A 320 × 240 bitmap of its own pattern.
    std::string bitmap(const std::string& name, int seed) {
        // The picture is kept under the file's name for expectedRecord(). Using a name again
        // replaces both the picture and the file.
        m_pictures[name] = test::patternPicture(320, 240, seed);
        return write(name, test::bmp24(m_pictures[name]));
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        test::writeBytes(m_dir.file(name), bytes);
        return m_dir.file(name);
    }

    // Runs with a loader that notes every path it is asked for.
    int runRecorded(const std::vector<std::string>& arguments) {
        return run(arguments, m_out, [this](const std::string& path) {
            // Noted before loading, so a path whose load fails is in the list as well.
            m_opened.push_back(path);
            return m_loader.load(path);
        });
    }

    std::string out() const { return m_dir.file("out.ani"); }

    test::TempDir m_dir;
    std::ostringstream m_out;
    std::vector<std::string> m_opened;
    std::map<std::string, TestPicture> m_pictures;
    BmpLoader m_loader;
};

TEST_F(RunTest, ConvertsEveryBitmapInOrder) {
    // Thirteen is one more than the twelve images the usage line names, so that line is not a
    // limit. Each pass replaces the animation of the pass before.
    for (const int frames : {1, 2, 13}) {
        SCOPED_TRACE(frames);
        std::vector<std::string> arguments{out()};
        for (int i = 0; i < frames; ++i) {
            // The index is also the seed of the pattern, so frames that were swapped or repeated
            // would not match their records.
            arguments.push_back(bitmap("frame" + std::to_string(i) + ".bmp", i));
        }
        m_out.str("");
        EXPECT_EQ(runRecorded(arguments), kExitSuccess);
        EXPECT_EQ(m_out.str(), "");

        const Bytes file = test::readBytes(out());
        // This has to be an ASSERT: recordAt() reads at offsets that exist only if the file has
        // its full length.
        ASSERT_EQ(file.size(), 32 + 153'616u * static_cast<unsigned>(frames));
        EXPECT_EQ(frameCountOf(file), static_cast<std::uint32_t>(frames));
        for (int i = 0; i < frames; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(recordAt(file, static_cast<std::size_t>(i)),
                      expectedRecord(m_pictures["frame" + std::to_string(i) + ".bmp"]));
        }
    }
    // The file of the last pass: 32 + 13 × 153,616 = 1,997,040 bytes.
    EXPECT_EQ(fs::file_size(out()), 1'997'040u);
}

TEST_F(RunTest, TheSameBitmapTwiceGivesTwoIdenticalFrames) {
    const std::string a = bitmap("a.bmp", 7);
    EXPECT_EQ(runRecorded({out(), a, a}), kExitSuccess);
    const Bytes file = test::readBytes(out());
    ASSERT_EQ(file.size(), 307'264u);
    EXPECT_EQ(recordAt(file, 0), expectedRecord(m_pictures["a.bmp"]));
    EXPECT_EQ(recordAt(file, 1), recordAt(file, 0));
}

TEST_F(RunTest, TopDownAndBottomUpBitmapsGiveTheSameFrame) {
    // One picture is stored in both row orders. Both records are compared with the one worked out
    // from the pixels, so two frames that were alike but upside down would still fail.
    const TestPicture picture = test::patternPicture(320, 240, 9);
    const std::string up = write("up.bmp", test::bmp24(picture, false));
    const std::string down = write("down.bmp", test::bmp24(picture, true));
    EXPECT_EQ(runRecorded({out(), up, down}), kExitSuccess);
    const Bytes file = test::readBytes(out());
    ASSERT_EQ(file.size(), 307'264u);
    EXPECT_EQ(recordAt(file, 0), expectedRecord(picture));
    EXPECT_EQ(recordAt(file, 1), expectedRecord(picture));
}

TEST_F(RunTest, FewerThanTwoArgumentsPrintTheUsageLineAndTouchNothing) {
    // The usage line names the running executable, which in this test is the test program itself,
    // hence the look at /proc/self/exe.
    const std::string usage = "Usage: " + fs::read_symlink("/proc/self/exe").string() +
                              " Outputfile.ani Image1.bmp [Image2.bmp]..[Image12.bmp]\n";
    test::writeBytes(m_dir.file("existing.ani"), kOldContent);
    // A lone output name is a usage error whether or not the file exists, and an existing one must
    // keep its bytes.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {m_dir.file("new.ani")}, {m_dir.file("existing.ani")}}) {
        SCOPED_TRACE(arguments.size());
        m_out.str("");
        EXPECT_EQ(runRecorded(arguments), kExitUsage);
        EXPECT_EQ(m_out.str(), usage);
    }
    EXPECT_EQ(m_dir.names(), Names{"existing.ani"});
    EXPECT_EQ(test::readBytes(m_dir.file("existing.ani")), kOldContent);
}

TEST_F(RunTest, BitmapsOfTheWrongSizeStopTheRun) {
    const std::string good = bitmap("good.bmp", 1);
    struct Case {
        std::string name;
        Bytes file;
    };
    // 240x320 has the same 76,800 pixels as 320x240, so a check of the pixel count alone would let
    // it through; 321x240 is off by a single column.
    const Case cases[] = {
        {"320x200.bmp", test::bmp24(test::patternPicture(320, 200))},
        {"240x320.bmp", test::bmp24(test::patternPicture(240, 320))},
        {"640x480.bmp", test::bmp24(test::patternPicture(640, 480))},
        {"321x240.bmp", test::bmp24(test::patternPicture(321, 240))},
        // Zero bytes load as a picture of 0 × 0: a size failure, not a load failure.
        {"empty.bmp", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, c.file);
        m_out.str("");
        m_opened.clear();
        EXPECT_EQ(runRecorded({out(), path, good, good}), kExitFailure);
        EXPECT_EQ(m_out.str(), "Wrong image dimensions for " + path + ", image must be 320x240\n");
        // The bad bitmap comes first, and neither of the two good ones after it may be opened.
        EXPECT_EQ(m_opened, Names{path});
        EXPECT_FALSE(fs::exists(out()));
    }
}

TEST_F(RunTest, BitmapsThatCannotBeLoadedStopTheRun) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string text = "just some words\n";
    const std::string textFile = write("words.bmp", Bytes(text.begin(), text.end()));
    const std::string missing = m_dir.file("missing.bmp");
    // A file that is no bitmap and a path with no file behind it get the same message.
    for (const std::string& bad : {textFile, missing}) {
        SCOPED_TRACE(bad);
        m_out.str("");
        m_opened.clear();
        // The second of three fails: the third is never opened.
        EXPECT_EQ(runRecorded({out(), good, bad, good}), kExitFailure);
        EXPECT_EQ(m_out.str(), "Error Loading Image " + bad + ", Image must be a bitmap !\n");
        EXPECT_EQ(m_opened, (Names{good, bad}));
        EXPECT_FALSE(fs::exists(out()));
    }
    EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "words.bmp"}));
}

// The output is checked against the inputs as files, not as strings, and its content is checked
// for being a picture. Every refusal must come before the first load and leave the folder as it
// was.
TEST_F(RunTest, AnOutputThatIsAPictureOrAnInputIsNeverReplaced) {
    const std::string a = bitmap("frame_00.bmp", 1);
    const std::string b = bitmap("frame_01.bmp", 2);
    const std::string text = "no picture\n";
    const std::string words = write("words.txt", Bytes(text.begin(), text.end()));
    // A hard link has no target to resolve, so comparing resolved paths cannot reveal it. Since
    // words.txt is no picture, only the check against the inputs can refuse this output.
    fs::create_hard_link(words, m_dir.path() / "hard.ani");
    // The relative target is resolved from the folder of the link, so it names the bitmap in the
    // test folder.
    fs::create_symlink("frame_01.bmp", m_dir.path() / "link.ani");
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(0xFF336699);
    ASSERT_TRUE(picture.save(QString::fromStdString(m_dir.file("shot.png")), "PNG"));
    ASSERT_TRUE(picture.save(QString::fromStdString(m_dir.file("photo.jpg")), "JPEG"));
    const std::string picturePrefix = ": it is a picture and would be replaced;";
    const std::string inputPrefix = ": it is one of the inputs and would be replaced;";
    struct Case {
        std::vector<std::string> arguments;
        std::string why;
    };
    // In the cases sub/../frame_01.bmp and link.ani the output is both a picture and an input. The
    // message about inputs is expected, so that check takes precedence.
    const Case cases[] = {
        // The output name forgotten: the first bitmap would become the animation.
        {{a, b}, picturePrefix},
        {{m_dir.file("shot.png"), a}, picturePrefix},
        {{m_dir.file("photo.jpg"), a}, picturePrefix},
        // The same file under another spelling, through a link, or by a second name.
        {{m_dir.file("sub/../frame_01.bmp"), b}, inputPrefix},
        {{m_dir.file("link.ani"), a, b}, inputPrefix},
        {{m_dir.file("hard.ani"), a, words}, inputPrefix},
    };
    // The folder must exist for the path sub/../frame_01.bmp to resolve on Linux.
    fs::create_directory(m_dir.path() / "sub");
    // Taken after all files, links and the folder are in place, so that any addition or loss shows
    // up.
    const Names before = m_dir.names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Bytes old = test::readBytes(c.arguments.front());
        m_out.str("");
        m_opened.clear();
        EXPECT_EQ(runRecorded(c.arguments), kExitFailure);
        EXPECT_EQ(m_out.str(), "Not writing " + c.arguments.front() + c.why +
                                   " the output file comes first: reelforge OUT.ani A.bmp "
                                   "[B.bmp ...]\n");
        EXPECT_TRUE(m_opened.empty());
        EXPECT_EQ(test::readBytes(c.arguments.front()), old);
        EXPECT_EQ(m_dir.names(), before);
    }
}

TEST_F(RunTest, AnOlderAnimationOrAnyOtherFileIsReplaced) {
    const std::string a = bitmap("a.bmp", 1);
    const std::string text = "no picture\n";
    ASSERT_EQ(runRecorded({out(), a, a}), kExitSuccess);
    // The list is built before the first pass, so its first entry holds the two-frame animation
    // written above. Text and an empty file may be replaced too, since neither is a picture.
    for (const Bytes& old : {test::readBytes(out()), Bytes(text.begin(), text.end()), Bytes{}}) {
        SCOPED_TRACE(old.size());
        write("out.ani", old);
        EXPECT_EQ(runRecorded({out(), a}), kExitSuccess);
        EXPECT_EQ(recordAt(test::readBytes(out()), 0), expectedRecord(m_pictures["a.bmp"]));
    }
}

TEST_F(RunTest, AStopRequestEndsTheRunAndLeavesNoPartialFile) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string removed =
        "; the unfinished animation was removed, " + out() + " is as it was";
    struct Case {
        bool existing;
        // The load during which the signal comes; 0 for one before the run.
        std::size_t stopAtLoad;
        std::string tail;
    };
    // The stop comes during the last of three loads, during the first one with an older output in
    // place, and before the run. Only in the last case was no animation begun, hence its different
    // message.
    const Case cases[] = {
        {false, 3, removed}, {true, 1, removed}, {false, 0, "; nothing was written"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAtLoad);
        std::filesystem::remove(out());
        if (c.existing) {
            write("out.ani", kOldContent);
        }
        m_out.str("");
        m_opened.clear();
        if (c.stopAtLoad == 0) {
            requestStop(SIGTERM);
        }
        const int status = run({out(), good, good, good}, m_out, [&](const std::string& path) {
            m_opened.push_back(path);
            // The load still returns its picture, so the run has to notice the request afterwards
            // by itself. With stopAtLoad 0 this never matches, as the list already holds a path
            // here.
            if (m_opened.size() == c.stopAtLoad) {
                requestStop(SIGTERM);
            }
            return m_loader.load(path);
        });
        // The request stays set after the run and would stop the next pass at once.
        clearStop();
        EXPECT_EQ(status, kExitStopped + SIGTERM);
        EXPECT_EQ(m_out.str(), "Stopped by SIGTERM" + c.tail + "\n");
        // No further bitmap is opened after the request, and none at all if it came before the
        // run.
        EXPECT_EQ(m_opened.size(), c.stopAtLoad);
        if (c.existing) {
            EXPECT_EQ(test::readBytes(out()), kOldContent);
        }
        EXPECT_EQ(m_dir.names(), (c.existing ? Names{"good.bmp", "out.ani"} : Names{"good.bmp"}));
    }
}

TEST_F(RunTest, AStoppedRunSaysThatADeviceWrittenDirectlyEndsEarly) {
    const std::string good = bitmap("good.bmp", 1);
    // A device cannot be swapped for a finished file, so what was already written stays written.
    // The message must say so instead of claiming that the output is as it was.
    const int status = run({"/dev/null", good, good}, m_out, [&](const std::string& path) {
        requestStop(SIGINT);
        return m_loader.load(path);
    });
    clearStop();
    EXPECT_EQ(status, kExitStopped + SIGINT);
    EXPECT_EQ(m_out.str(), "Stopped by SIGINT; /dev/null was written directly and ends early\n");
}

TEST_F(RunTest, MessagesNameTheArgumentAsGiven) {
    fs::create_directory(m_dir.path() / "sub");
    // The path is printed with its sub/.. part intact, not in a shortened or resolved form.
    const std::string relative = m_dir.file("sub/../missing.bmp");
    EXPECT_EQ(runRecorded({out(), relative}), kExitFailure);
    EXPECT_EQ(m_out.str(), "Error Loading Image " + relative + ", Image must be a bitmap !\n");
}

TEST_F(RunTest, AFailureKeepsTheExistingOutputAndLeavesNoPartialFile) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string small = write("small.bmp", test::bmp24(test::patternPicture(320, 200)));
    for (const std::string& bad : {small, m_dir.file("missing.bmp")}) {
        SCOPED_TRACE(bad);
        test::writeBytes(out(), kOldContent);
        // The failure comes after frames were written, and with the first bitmap.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{out(), good, good, bad}, {out(), bad, good}}) {
            EXPECT_EQ(runRecorded(arguments), kExitFailure);
            EXPECT_EQ(test::readBytes(out()), kOldContent);
            // The full list of names would also show a temporary file left behind under another
            // name.
            EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "out.ani", "small.bmp"}));
        }
    }
}

TEST_F(RunTest, AFailedWriteIsReportedAndLeavesNoAnimation) {
    const std::string good = bitmap("good.bmp", 1);
    // In the header, inside the first frame, inside the second frame.
    for (const long long budget : {10LL, 100'000LL, 200'000LL}) {
        SCOPED_TRACE(budget);
        test::writeBytes(out(), kOldContent);
        m_out.str("");
        // Writes begin to fail once this many bytes have gone through. The header ends at 32 and
        // the first frame at 153,648, so 10, 100,000 and 200,000 each fail in a different part.
        SaveFile::failWritesAfter(budget);
        const int status = runRecorded({out(), good, good});
        // The fault is shared by all SaveFile objects, so it is cleared before any check and
        // before the next pass.
        SaveFile::clearWriteFault();
        EXPECT_EQ(status, kExitFailure);
        EXPECT_EQ(m_out.str(), "EInOutError: " + out() + ": No space left on device\n");
        EXPECT_EQ(test::readBytes(out()), kOldContent);
        EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "out.ani"}));
    }
}

TEST_F(RunTest, AnOutputThatCannotBeCreatedGivesTheErrorLine) {
    const std::string good = bitmap("good.bmp", 1);
    fs::create_directory(m_dir.path() / "folder.ani");
    struct Case {
        std::string output;
        std::string reason;
    };
    const Case cases[] = {
        {m_dir.file("no/such/folder/out.ani"), "No such file or directory"},
        {m_dir.file("folder.ani"), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        m_out.str("");
        m_opened.clear();
        EXPECT_EQ(runRecorded({c.output, good}), kExitFailure);
        EXPECT_EQ(m_out.str(), "EInOutError: " + c.output + ": " + c.reason + "\n");
        // The output is opened before the first bitmap is loaded, so a bad output path is reported
        // without reading any input.
        EXPECT_TRUE(m_opened.empty());
    }
    EXPECT_EQ(m_dir.names(), (Names{"folder.ani", "good.bmp"}));
}

// A stream whose every write fails, like a standard output on a full disk.
class FailingBuffer : public std::streambuf {
protected:
    // The buffer never gets a put area, so each character ends up here. Returning eof makes the
    // stream set its error state.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(RunTest, AStandardOutputThatFailsEndsWithFailure) {
    FailingBuffer buffer;
    std::ostream broken(&buffer);
    const std::string small = write("small.bmp", test::bmp24(test::patternPicture(320, 200)));
    // With a working stream this call returns kExitUsage; a message that could not be delivered
    // turns it into a failure.
    EXPECT_EQ(run({}, broken), kExitFailure);
    EXPECT_EQ(run({out(), small}, broken), kExitFailure);
    EXPECT_EQ(m_dir.names(), Names{"small.bmp"});
}

TEST_F(RunTest, RealLoaderIsTheDefault) {
    const std::string a = bitmap("a.bmp", 3);
    // No loader is passed, so this covers the default argument that the other tests replace.
    EXPECT_EQ(run({out(), a}, m_out), kExitSuccess);
    EXPECT_EQ(recordAt(test::readBytes(out()), 0), expectedRecord(m_pictures["a.bmp"]));
}

}  // namespace
}  // namespace reelforge
