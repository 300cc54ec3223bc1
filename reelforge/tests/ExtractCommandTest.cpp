// --extract in every build: the frames are read back by another PNG reader than the one
// that wrote them (ExtractFixture.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ExtractCommand.h"
#include "ExtractFixture.h"
#include "PngPixels.h"
#include "sys/PathSyntax.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;

TEST_F(ExtractCommandTest, EveryFrameBecomesAPngOfItsWidenedColours) {
    // The middle frame has all bits set and the outer two come from different patterns, so a
    // swapped or repeated frame shows.
    const std::vector<test::FrameWords> frames{test::patternFrame(1), test::filledFrame(0xFFFF),
                                               test::patternFrame(2)};
    const std::string folder = m_dir.file("frames");
    EXPECT_EQ(extractFrames(animation(test::animationBytes(frames)), folder, m_out), 0);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(test::namesIn(folder), (Names{"frame_0001.png", "frame_0002.png", "frame_0003.png"}));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // One digit is appended to three zeros, which gives the right name for up to nine frames.
        expectFrame(folder + "/frame_000" + std::to_string(i + 1) + ".png", frames[i]);
    }
    // A literal check beside expectFrame: full channels of 5 and 6 bits have to widen to 0xFF. A
    // plain shift would give 31 << 3 = 248 and 63 << 2 = 252, not quite white.
    EXPECT_EQ(test::decodePng(folder + "/frame_0002.png").at(5, 5), 0xFFFFFFFFu);
}

TEST_F(ExtractCommandTest, ACutFileGivesItsWholeFramesAndSaysWhatIsMissing) {
    // The bytes hold two frames while the count of 5 makes the expected length 32 + 5 × 153,616.
    // Cutting 100 bytes then leaves 153,516 bytes of frame 2.
    std::vector<std::uint8_t> bytes =
        test::animationBytes({test::patternFrame(1), test::patternFrame(2)}, 5);
    bytes.resize(bytes.size() - 100);
    const std::string path = animation(bytes);
    // The status is 1 although frame 1 is written: a partial result still counts as a failure for
    // the caller.
    EXPECT_EQ(extractFrames(path, test::utf8Of(m_dir.path()), m_out), 1);
    EXPECT_EQ(m_out.str(), path +
                               ": length: expected 768,112 bytes (32 + 5 × 153,616), found "
                               "307,164 bytes: 1 whole frame, then 153,516 of the 153,616 "
                               "bytes of frame 2; frames 2 to 5 are missing\n");
    EXPECT_EQ(m_dir.names(), (Names{"boot.ani", "frame_0001.png"}));
    expectFrame(m_dir.file("frame_0001.png"), test::patternFrame(1));
}

TEST_F(ExtractCommandTest, FailuresNameTheFileAndWriteNothing) {
    const std::string good = animation(test::animationBytes({test::patternFrame(1)}));
    test::writeBytes(m_dir.file("text.ani"), {'h', 'e', 'l', 'l', 'o'});
    test::writeBytes(m_dir.file("plain"), {'x'});
    struct Case {
        std::string animation;
        std::string folder;
        std::string lastLine;
    };
    const Case cases[] = {
        {m_dir.file("none.ani"), m_dir.file("out"),
         "EInOutError: " + m_dir.file("none.ani") + ": No such file or directory"},
        {m_dir.file("text.ani"), m_dir.file("out"),
         m_dir.file("text.ani") + ": not an ANI1 animation of 320 x 240 frames of 16 bits"},
        {good, m_dir.file("plain"), "EInOutError: " + m_dir.file("plain") + ": Not a directory"},
        {good, m_dir.file("no/out"),
         "EInOutError: " + m_dir.file("no/out") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLine);
        m_out.str("");
        EXPECT_EQ(extractFrames(c.animation, c.folder, m_out), 1);
        // Only the end is compared, so other lines may come before the last one.
        EXPECT_TRUE(m_out.str().ends_with(c.lastLine + "\n")) << m_out.str();
    }
    // Neither "out" nor "no" may appear: a run that fails must not leave an empty folder behind.
    EXPECT_EQ(m_dir.names(), (Names{"boot.ani", "plain", "text.ani"}));
}

TEST_F(ExtractCommandTest, TheAnimationIsNeverReplacedByAFrame) {
    const std::vector<std::uint8_t> bytes = test::animationBytes({test::patternFrame(1)});
    // The animation carries the name of its own first frame and lies in the target folder, so
    // writing frame 1 would destroy the input.
    test::writeBytes(m_dir.file("frame_0001.png"), bytes);
    EXPECT_EQ(extractFrames(m_dir.file("frame_0001.png"), test::utf8Of(m_dir.path()), m_out), 1);
    EXPECT_EQ(m_out.str(),
              m_dir.file("frame_0001.png") + " is the animation itself: not replaced\n");
    EXPECT_EQ(test::readBytes(m_dir.file("frame_0001.png")), bytes);
}

TEST_F(ExtractCommandTest, AFolderAtAFramesNameIsAnError) {
    const std::string path = animation(test::animationBytes({test::patternFrame(1)}));
    const std::string folder = m_dir.file("frames");
    // The folder at the frame's name holds another one, so that its removal or replacement would
    // be seen in the last check.
    fs::create_directories(folder + "/frame_0001.png/inner");
    EXPECT_EQ(extractFrames(path, folder, m_out), 1);
    EXPECT_EQ(m_out.str(),
              "EInOutError: " + sys::joinPath(folder, "frame_0001.png") + ": Is a directory\n");
    EXPECT_TRUE(fs::is_directory(folder + "/frame_0001.png/inner"));
}

TEST_F(ExtractCommandTest, AFolderWithPicturesOfAnotherAnimationIsRefusedAndKept) {
    const std::string folder = m_dir.file("frames");
    const std::string three = animation(test::animationBytes(
        {test::patternFrame(1), test::patternFrame(2), test::patternFrame(3)}));
    // Fills the folder through extractFrames itself. The bytes of frame 1 are kept to show later
    // that a refused run did not rewrite it.
    ASSERT_EQ(extractFrames(three, folder, m_out), 0);
    const Bytes first = test::readBytes(folder + "/frame_0001.png");
    test::writeBytes(m_dir.file("one.ani"), test::animationBytes({test::patternFrame(4)}));
    const std::string one = m_dir.file("one.ani");
    // Gives the message's ending in singular or plural: the word passed in stands in it twice.
    const auto tail = [&folder](const std::string& them) {
        return ", and reelforge --fit " + folder + " would take " + them +
               " too; name an empty folder, or move " + them + " away\n";
    };
    struct Case {
        std::string add;
        std::string animation;
        std::string line;
    };
    const Case cases[] = {
        // Frames 2 and 3 of the longer animation would stay beside the new frame 1.
        {"", one,
         "Not writing into " + folder + ": it holds 2 pictures that are not frames of " + one +
             tail("them")},
        // A picture is told by its content, whatever its name.
        {"holiday.dat", three,
         "Not writing into " + folder + ": it holds 1 picture that is not a frame of " + three +
             tail("it")},
    };
    // The cases build on one another: the copied holiday.dat stays in the folder. In the second
    // case the three numbered files are names of the animation's own frames, so holiday.dat alone
    // counts. Run in the other order, the first case would find 3 pictures instead of 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (!c.add.empty()) {
            fs::copy_file(folder + "/frame_0001.png", folder + "/" + c.add);
        }
        const Names before = test::namesIn(folder);
        m_out.str("");
        EXPECT_EQ(extractFrames(c.animation, folder, m_out), 1);
        EXPECT_EQ(m_out.str(), c.line);
        EXPECT_EQ(test::namesIn(folder), before);
        EXPECT_EQ(test::readBytes(folder + "/frame_0001.png"), first);
    }
}

TEST(FrameFileNameTest, HasAtLeastFourDigitsAndMoreWhenNeeded) {
    // The index counts from 0 and the name from 1. The digits follow the number of frames, not the
    // index: with 10,000 frames the first is already frame_00001.png, so the names of one
    // animation are equally long and sort by bytes in frame order.
    const std::tuple<std::uint64_t, std::uint64_t, std::string> cases[] = {
        {0, 1, "frame_0001.png"},          {11, 12, "frame_0012.png"},
        {9998, 9999, "frame_9999.png"},    {0, 10000, "frame_00001.png"},
        {12344, 12345, "frame_12345.png"},
    };
    for (const auto& [index, frames, name] : cases) {
        EXPECT_EQ(frameFileName(index, frames), name);
    }
}

}  // namespace
}  // namespace reelforge
