/*
 * Damages the bytes of a small animation in known ways and compares the failed checks, the number
 * of whole frames and the wording of one finding with what is expected. The table test gives each
 * case a fresh copy of the same three-frame file, so no case affects the next. Pixels are read
 * back through a real file in a temporary folder, and the last test expects a file source to
 * refuse paths that are not regular files as soon as it is built.
 */
#include "ani1/Ani1Reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Ani1Fixture.h"
#include "TempFolder.h"
#include "sys/Error.h"

namespace ani1 {
namespace {

namespace test = common::test;

using Bytes = std::vector<std::uint8_t>;
using Names = std::set<std::string>;

// A set makes the comparison independent of the order of the checks. A check with nothing to look
// at has to count as passed: for the header alone, "frame width" finds no whole frame, yet it is
// not among the expected failures.
Names failedChecks(const Ani1Contents& contents) {
    Names names;
    for (const Ani1Check& check : contents.checks) {
        if (!check.passed) {
            names.insert(check.name);
        }
    }
    return names;
}

// The reference points into `contents`, which must outlive it. An unknown name throws, so a
// misspelt check fails the test.
const Ani1Check& checkNamed(const Ani1Contents& contents, const std::string& name) {
    for (const Ani1Check& check : contents.checks) {
        if (check.name == name) {
            return check;
        }
    }
    throw std::logic_error("no check " + name);
}

// Low byte first: 300 is stored as 2C 01 00 00. The vector is not grown, so offset + 4 must not
// exceed its size.
void putLe32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

TEST(Ani1ReaderTest, ChecksTellWhatIsWrongAndWhatIsMissing) {
    const Bytes whole =
        test::animationBytes({test::patternFrame(1), test::patternFrame(2), test::patternFrame(3)});
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::uint64_t wholeFrames;
        Names failed;
        std::string check;  // whose `found` text is compared
        std::string found;
    };
    // The undamaged file is a 32-byte header and three frames: 32 + 3 × 153,616 = 460,880 bytes.
    // Cut at 32 + 153,616 + 1,000 = 154,648, it keeps one whole frame and 1,000 bytes of the
    // second.
    const Case cases[] = {
        {"whole", [](Bytes&) {}, 3, {}, "length", "460,880 bytes: 3 whole frames"},
        {"cut in frame 2",
         [](Bytes& b) { b.resize(32 + 153'616 + 1000); },
         1,
         {"length"},
         "length",
         "154,648 bytes: 1 whole frame, then 1,000 of the 153,616 bytes of frame 2; frames 2 to "
         "3 are missing"},
        {"header alone",
         [](Bytes& b) { b.resize(32); },
         0,
         {"length"},
         "frame width",
         "no whole frame to look at"},
        {"cut in the header",
         [](Bytes& b) { b.resize(10); },
         0,
         {"height", "pixel depth", "header word 16", "tag", "length"},
         "height",
         "nothing (the file ends first)"},
        {"cut in the tag",
         [](Bytes& b) { b.resize(28); },
         0,
         {"tag", "length"},
         "tag",
         "\"KELP\", cut short"},
        {"empty",
         [](Bytes& b) { b.clear(); },
         0,
         {"magic", "width", "height", "pixel depth", "header word 16", "tag", "length"},
         "magic",
         "nothing (the file ends first)"},
        {"other magic", [](Bytes& b) { b[3] = 0x07; }, 3, {"magic"}, "magic", "\"ANI\\x07\""},
        {"portrait",
         [](Bytes& b) {
             putLe32(b, 4, 240);
             putLe32(b, 8, 320);
         },
         3,
         {"width", "height"},
         "width",
         "240"},
        {"frame 2 with another word 12",
         [](Bytes& b) {
             // Offsets count frames from 0, the texts from 1, so these are frames 2 and 3. The
             // first deviating value is given with its frame; the 5 is only counted among the
             // other values.
             putLe32(b, 32 + 153'616 + 12, 999);
             putLe32(b, 32 + 2 * 153'616 + 12, 5);
         },
         3,
         {"frame word 12"},
         "frame word 12",
         "999 in frame 2, and other values in 1 more frame"},
        {"the same other word 12 in every frame",
         [](Bytes& b) {
             for (std::size_t frame = 0; frame < 3; ++frame) {
                 putLe32(b, 32 + frame * 153'616 + 12, 7);
             }
         },
         3,
         {"frame word 12"},
         "frame word 12",
         "7 in frame 1 and in 2 more frames"},
        {"one other word 8 twice and another once",
         [](Bytes& b) {
             // The values 7, 9, 7 show that frames repeating the first deviating value are counted
             // apart from those with a different one.
             putLe32(b, 32 + 8, 7);
             putLe32(b, 32 + 153'616 + 8, 9);
             putLe32(b, 32 + 2 * 153'616 + 8, 7);
         },
         3,
         {"frame word 8"},
         "frame word 8",
         "7 in frame 1 and in 1 more frame, and other values in 1 more frame"},
        {"a count of 0 and no frame, as a payload may be",
         [](Bytes& b) {
             // With a count of 0, no frames are announced and none are there, so the length
             // passes. The "header alone" case has the same 32 bytes but still announces 3, and
             // fails.
             b.resize(32);
             putLe32(b, 20, 0);
         },
         0,
         {},
         "length",
         "32 bytes: 0 whole frames"},
        {"a byte too many",
         [](Bytes& b) { b.push_back(0); },
         3,
         {"length"},
         "length",
         "460,881 bytes: 3 whole frames, then 1 of the 153,616 bytes of frame 4; more than the "
         "count announces"},
        {"count of 300",
         [](Bytes& b) { putLe32(b, 20, 300); },
         3,
         {"length"},
         "length",
         "460,880 bytes: 3 whole frames; frames 4 to 300 are missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = whole;
        c.damage(bytes);
        const Ani1Contents contents = inspectAni1(MemorySource(bytes));
        EXPECT_EQ(contents.fileSize, bytes.size());
        EXPECT_EQ(contents.completeFrames, c.wholeFrames);
        EXPECT_EQ(failedChecks(contents), c.failed);
        EXPECT_EQ(contents.passed(), c.failed.empty());
        EXPECT_EQ(checkNamed(contents, c.check).found, c.found);
    }
}

TEST(Ani1ReaderTest, LengthCheckStatesTheExpectedSize) {
    // The header announces 12 frames while one is written. The expected size follows the announced
    // count: 32 + 12 × 153,616 = 1,843,424.
    const Bytes bytes = test::animationBytes({test::patternFrame(0)}, 12);
    const Ani1Contents contents = inspectAni1(MemorySource(bytes));
    const Ani1Check& length = checkNamed(contents, "length");
    EXPECT_EQ(length.expected, "1,843,424 bytes (32 + 12 × 153,616)");
    EXPECT_FALSE(length.passed);
}

TEST(Ani1ReaderTest, ReadsEachFrameAsWritten) {
    const std::vector<test::FrameWords> frames{test::patternFrame(4), test::filledFrame(0xF800),
                                               test::patternFrame(5)};
    test::TempDir dir;
    test::writeBytes(dir.file("a.ani"), test::animationBytes(frames));
    const FileSource source(dir.file("a.ani"));
    ASSERT_EQ(inspectAni1(source).completeFrames, 3u);
    // The span has a fixed extent, so the vector must hold exactly kPixelCount words. It is reused
    // for each frame; the plain frame between two patterned ones makes leftover or misplaced
    // pixels show.
    std::vector<std::uint16_t> words(kPixelCount);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        readFramePixels(source, i, std::span<std::uint16_t, kPixelCount>(words));
        EXPECT_EQ(words, frames[i]) << "frame " << i;
    }
}

TEST(Ani1ReaderTest, OnlyRegularFilesAreOpened) {
    test::TempDir dir;
    const std::string cases[] = {dir.file("none.ani"), test::utf8Of(dir.path()), "/dev/null"};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        // Braces are needed: `FileSource(path);` as a statement would declare a variable named
        // `path` instead of opening the file.
        EXPECT_THROW(FileSource{path}, sys::Error);
    }
}

}  // namespace
}  // namespace ani1
