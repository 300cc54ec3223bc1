// The plain conversion, run through the program's own entry as the command line runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <streambuf>
#include <string>
#include <vector>

#include "ConvertFixture.h"
#include "ExitStatus.h"
#include "SaveFile.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;
using test::Rgb;
using test::TestPicture;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using test::expectedRecord;
using test::frameCountOf;
using test::recordAt;

using test::kOldContent;

using ConvertTest = test::ConvertFixture;

TEST_F(ConvertTest, ConvertsEveryBitmapInOrder) {
    // One frame, several, and one more than the twelve bitmaps that the usage line names.
    for (const int frames : {1, 2, 13}) {
        SCOPED_TRACE(frames);
        std::vector<std::string> arguments{out()};
        for (int i = 0; i < frames; ++i) {
            // Each bitmap gets its own number for its pattern, and m_pictures keeps the source
            // picture under the file name for the comparison below.
            arguments.push_back(bitmap("frame" + std::to_string(i) + ".bmp", i));
        }
        m_out.str("");
        EXPECT_EQ(run(arguments), kExitSuccess);
        EXPECT_EQ(m_out.str(), "");

        const Bytes file = test::readBytes(out());
        // A header of 32 bytes and 153,616 bytes a frame: two frames give 32 + 307,232 = 307,264.
        // A wrong size ends the test here, before records are taken from the file by position.
        ASSERT_EQ(file.size(), 32 + 153'616u * static_cast<unsigned>(frames));
        EXPECT_EQ(frameCountOf(file), static_cast<std::uint32_t>(frames));
        for (int i = 0; i < frames; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(recordAt(file, static_cast<std::size_t>(i)),
                      expectedRecord(m_pictures["frame" + std::to_string(i) + ".bmp"]));
        }
    }
    // The last round wrote 13 frames: 32 + 13 × 153,616 = 1,997,040.
    EXPECT_EQ(fs::file_size(out()), 1'997'040u);
}

TEST_F(ConvertTest, TheSameBitmapTwiceGivesTwoIdenticalFrames) {
    const std::string a = bitmap("a.bmp", 7);
    EXPECT_EQ(run({out(), a, a}), kExitSuccess);
    const Bytes file = test::readBytes(out());
    ASSERT_EQ(file.size(), 307'264u);
    EXPECT_EQ(recordAt(file, 0), expectedRecord(m_pictures["a.bmp"]));
    EXPECT_EQ(recordAt(file, 1), recordAt(file, 0));
}

TEST_F(ConvertTest, TopDownAndBottomUpBitmapsGiveTheSameFrame) {
    const TestPicture picture = test::patternPicture(320, 240, 9);
    // The last argument alone differs between the two files: it sets the order in which the rows
    // are stored, while the picture stays the same.
    const std::string up = write("up.bmp", test::bmp24(picture, false));
    const std::string down = write("down.bmp", test::bmp24(picture, true));
    EXPECT_EQ(run({out(), up, down}), kExitSuccess);
    const Bytes file = test::readBytes(out());
    ASSERT_EQ(file.size(), 307'264u);
    EXPECT_EQ(recordAt(file, 0), expectedRecord(picture));
    EXPECT_EQ(recordAt(file, 1), expectedRecord(picture));
}

TEST_F(ConvertTest, AnOlderAnimationOrAnyOtherFileIsReplaced) {
    const std::string a = bitmap("a.bmp", 1);
    const std::string text = "no picture\n";
    ASSERT_EQ(run({out(), a, a}), kExitSuccess);
    // The list is built once, before the first round, so its first entry is the two-frame
    // animation made above and not what a later round wrote. The other two are a text and an empty
    // file.
    for (const Bytes& old : {test::readBytes(out()), Bytes(text.begin(), text.end()), Bytes{}}) {
        SCOPED_TRACE(old.size());
        write("out.ani", old);
        EXPECT_EQ(run({out(), a}), kExitSuccess);
        EXPECT_EQ(recordAt(test::readBytes(out()), 0), expectedRecord(m_pictures["a.bmp"]));
    }
}

TEST_F(ConvertTest, MessagesNameTheArgumentAsGiven) {
    fs::create_directory(m_dir.path() / "sub");
    // The detour through "sub/.." must come back unshortened in the message. The folder exists, so
    // the load fails only because the bitmap is missing.
    const std::string relative = m_dir.file("sub/../missing.bmp");
    EXPECT_EQ(run({out(), relative}), kExitFailure);
    EXPECT_EQ(m_out.str(), "Error Loading Image " + relative + ", Image must be a bitmap !\n");
}

TEST_F(ConvertTest, AFailureKeepsTheExistingOutputAndLeavesNoPartialFile) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string small = write("small.bmp", test::bmp24(test::patternPicture(320, 200)));
    for (const std::string& bad : {small, m_dir.file("missing.bmp")}) {
        SCOPED_TRACE(bad);
        // Written once for both runs below: the second also relies on the first having left the
        // old content alone.
        test::writeBytes(out(), kOldContent);
        // The failure comes after frames were written, and with the first bitmap.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{out(), good, good, bad}, {out(), bad, good}}) {
            EXPECT_EQ(run(arguments), kExitFailure);
            EXPECT_EQ(test::readBytes(out()), kOldContent);
            EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "out.ani", "small.bmp"}));
        }
    }
}

TEST_F(ConvertTest, AFailedWriteIsReportedAndLeavesNoAnimation) {
    const std::string good = bitmap("good.bmp", 1);
    // In the header, inside the first frame, inside the second frame.
    for (const long long budget : {10LL, 100'000LL, 200'000LL}) {
        SCOPED_TRACE(budget);
        test::writeBytes(out(), kOldContent);
        m_out.str("");
        // The header ends at byte 32 and the first frame at 153,648. So 10 falls in the header,
        // 100,000 in the first frame and 200,000 in the second, which ends at 307,264.
        SaveFile::failWritesAfter(budget);
        const int status = run({out(), good, good});
        // The fault is set on the class and not on one object, so it is cleared right after the
        // run, before any check, and cannot reach later writes.
        SaveFile::clearWriteFault();
        EXPECT_EQ(status, kExitFailure);
        EXPECT_EQ(m_out.str(), "EInOutError: " + out() + ": No space left on device\n");
        EXPECT_EQ(test::readBytes(out()), kOldContent);
        EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "out.ani"}));
    }
}

// A stream whose every write fails, like a standard output on a full disk.
class FailingBuffer : public std::streambuf {
protected:
    // The buffer has no put area, so each character written arrives here; returning eof makes the
    // stream set its bad bit.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(ConvertTest, AStandardOutputThatFailsEndsWithFailure) {
    FailingBuffer buffer;
    std::ostream broken(&buffer);
    const std::string small = write("small.bmp", test::bmp24(test::patternPicture(320, 200)));
    // No arguments would normally give kExitUsage, but a usage line that could not be printed
    // turns the status into kExitFailure.
    EXPECT_EQ(runProgram({}, broken), kExitFailure);
    // The wrong size already means failure; here the message about it is lost as well, and the run
    // must still return and leave no output behind.
    EXPECT_EQ(runProgram({out(), small}, broken), kExitFailure);
    EXPECT_EQ(m_dir.names(), Names{"small.bmp"});
}

}  // namespace
}  // namespace reelforge
