/*
 * Runs showInfo on animations that are whole, cut short, altered or absent, and checks both forms
 * of its report: text lines, and a JSON document when the second argument is true. In both forms
 * the status is 0 only if all 11 checks pass. The output stream belongs to the fixture and
 * collects the text of every call within a test, so tests that call more than once either clear it
 * or look at the status alone.
 */
#include "InfoCommand.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "AniFixture.h"
#include "TestFiles.h"
#include "sys/PathSyntax.h"

namespace reelforge {
namespace {

class InfoCommandTest : public testing::Test {
protected:
    // Overwrites a file of the same name, so a loop can reuse one path for all its cases.
    std::string animation(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        test::writeBytes(m_dir.file(name), bytes);
        return m_dir.file(name);
    }

    test::TempDir m_dir;
    std::ostringstream m_out;
};

// The header announces 2 frames and one is present, so the length check alone fails: 32 + 2 ×
// 153,616 = 307,264 bytes against 153,648.
TEST_F(InfoCommandTest, LinesShowTheHeaderAndEachCheck) {
    const std::string path =
        animation("boot.ani", test::animationBytes({test::patternFrame(0)}, 2));
    EXPECT_EQ(showInfo(path, false, m_out), 1);
    const std::string expected = path + " (153,648 bytes)\n" +
                                 "  magic           \"ANI1\"\n"
                                 "  width           320\n"
                                 "  height          240\n"
                                 "  pixel depth     16\n"
                                 "  header word 16  1\n"
                                 "  frame count     2\n"
                                 "  tag             \"KELPWIND\"\n"
                                 "ok       magic           expected \"ANI1\", found \"ANI1\"\n";
    // Compares only the beginning, up to the first check; the length line is then searched for
    // wherever it stands.
    EXPECT_EQ(m_out.str().substr(0, expected.size()), expected);
    EXPECT_NE(m_out.str().find("FAILED   length          expected 307,264 bytes (32 + 2 × "
                               "153,616), found 153,648 bytes: 1 whole frame; frame 2 is "
                               "missing\n"),
              std::string::npos);
    // The leading line break makes this the whole last line, so a count such as "11 of 11" cannot
    // match.
    EXPECT_TRUE(m_out.str().ends_with("\n1 of 11 checks failed\n"));
}

TEST_F(InfoCommandTest, ExitStatusIsZeroOnlyWhenEveryCheckPasses) {
    const std::pair<std::vector<std::uint8_t>, int> cases[] = {
        {test::animationBytes({test::patternFrame(0), test::patternFrame(1)}), 0},
        // The header alone is as long as its count of 0 says, but holds no animation.
        {test::animationBytes({}), 1},
        {test::animationBytes({test::patternFrame(0)}, 3), 1},
        {{'B', 'M'}, 1},
    };
    for (const auto& [bytes, status] : cases) {
        SCOPED_TRACE(bytes.size());
        // Both forms have to give the same status for the same bytes.
        EXPECT_EQ(showInfo(animation("a.ani", bytes), false, m_out), status);
        EXPECT_EQ(showInfo(animation("a.ani", bytes), true, m_out), status);
    }
}

// With a count of 0 a bare header has exactly the computed length, so comparing sizes alone would
// accept it. The check therefore asks for a count of at least 1, and the other ten still pass.
TEST_F(InfoCommandTest, AFrameCountOfZeroFailsTheLengthCheck) {
    const std::string failed =
        "FAILED   length          expected a frame count of 1 or more (32 + count × 153,616 "
        "bytes), found a frame count of 0; ";
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {test::animationBytes({}), "32 bytes: 0 whole frames\n"},
        {test::animationBytes({test::patternFrame(0)}, 0),
         "153,648 bytes: 1 whole frame; more than the count announces\n"},
    };
    for (const auto& [bytes, found] : cases) {
        m_out.str("");
        EXPECT_EQ(showInfo(animation("a.ani", bytes), false, m_out), 1);
        EXPECT_NE(m_out.str().find(failed + found), std::string::npos) << m_out.str();
        EXPECT_TRUE(m_out.str().ends_with("\n1 of 11 checks failed\n"));
    }
}

TEST_F(InfoCommandTest, JsonHoldsTheFieldsAndTheChecks) {
    std::vector<std::uint8_t> bytes = test::animationBytes({test::patternFrame(0)});
    // Leaves the 32-byte header and 8 bytes of the first record, hence 0 whole frames and 8 cut
    // bytes below.
    bytes.resize(40);
    bytes[1] = 0x01;
    const std::string path = animation("cut.ani", bytes);
    EXPECT_EQ(showInfo(path, true, m_out), 1);
    const nlohmann::json document = nlohmann::json::parse(m_out.str());
    EXPECT_EQ(document["file"], path);
    EXPECT_EQ(document["size"], 40);
    // The parsed string holds a backslash, an x and two digits: the program escapes the control
    // byte itself, before the text becomes JSON.
    EXPECT_EQ(document["header"]["magic"], "A\\x01I1");
    EXPECT_EQ(document["header"]["frameCount"], 1);
    EXPECT_EQ(document["header"]["tag"], "KELPWIND");
    EXPECT_EQ(document["wholeFrames"], 0);
    EXPECT_EQ(document["cutRecordBytes"], 8);
    EXPECT_EQ(document["passed"], false);
    ASSERT_EQ(document["checks"].size(), 11u);
    EXPECT_EQ(document["checks"][0]["name"], "magic");
    EXPECT_EQ(document["checks"][0]["passed"], false);
    // One failed check does not stop or fail the ones after it.
    EXPECT_EQ(document["checks"][1]["passed"], true);
}

TEST_F(InfoCommandTest, JsonLeavesOutWhatAShortFileLacks) {
    // Six bytes hold the magic and only two of the four bytes of the width. The width must come
    // out as null, not as a number made from half a field.
    const std::string path = animation("short.ani", {'A', 'N', 'I', '1', 0x40, 0x01});
    EXPECT_EQ(showInfo(path, true, m_out), 1);
    const nlohmann::json header = nlohmann::json::parse(m_out.str())["header"];
    EXPECT_EQ(header["magic"], "ANI1");
    EXPECT_TRUE(header["width"].is_null());
    EXPECT_TRUE(header["tag"].is_null());
}

TEST_F(InfoCommandTest, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    const std::string path = m_dir.file("none\x1b.ani");
    // A control byte is in no Windows file name: there the name itself is refused.
    const std::string reason =
        sys::fileNamesAreWindows() ? "Invalid argument" : "No such file or directory";
    EXPECT_EQ(showInfo(path, false, m_out), 1);
    // The escape byte of the name is printed as the text \x1B, so a file name cannot send control
    // codes to the terminal.
    EXPECT_EQ(m_out.str(), "EInOutError: " + m_dir.file("none\\x1B.ani") + ": " + reason + "\n");
}

}  // namespace
}  // namespace reelforge
