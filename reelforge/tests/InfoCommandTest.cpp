/*
 * Runs showInfo on files made for each case and compares its return value and the text it puts on
 * a stream, either lines or, when the flag is true, one JSON document. A fixture supplies the
 * temporary folder and the stream, which keeps its text between calls, so tests that compare or
 * parse the text of several calls empty it first. The inputs range from whole animations through
 * cut, miscounted and foreign files to a path that does not exist. The last test checks
 * escapedName by itself, without the fixture.
 */
#include "InfoCommand.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "AniFixture.h"
#include "Messages.h"
#include "TestFiles.h"
#include "sys/PathSyntax.h"

namespace reelforge {
namespace {

class InfoCommandTest : public testing::Test {
protected:
    // Loops pass the same name again and again, so they rely on the new bytes replacing the old
    // file whole.
    std::string animation(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        test::writeBytes(m_dir.file(name), bytes);
        return m_dir.file(name);
    }

    test::TempDir m_dir;
    std::ostringstream m_out;
};

TEST_F(InfoCommandTest, LinesShowTheHeaderAndEachCheck) {
    // The second argument sets the count in the header apart from the frames given: 2 announced, 1
    // present. The length check then expects 32 + 2 × 153,616 = 307,264 bytes and finds 32 +
    // 153,616 = 153,648.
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
    // The header lines and the first check are compared exactly as a prefix; the checks after them
    // are covered by the search and the closing line.
    EXPECT_EQ(m_out.str().substr(0, expected.size()), expected);
    EXPECT_NE(m_out.str().find("FAILED   length          expected 307,264 bytes (32 + 2 × "
                               "153,616), found 153,648 bytes: 1 whole frame; frame 2 is "
                               "missing\n"),
              std::string::npos);
    // The leading newline matters: without it "11 of 11 checks failed" would match too.
    EXPECT_TRUE(m_out.str().ends_with("\n1 of 11 checks failed\n"));
}

// Pads the text with zero bytes up to size; the max keeps a text longer than size from being cut.
// A plain literal becomes a view that ends at its first zero byte, so literals with zeros inside
// need the sv suffix: the BMP one would otherwise stop after 3 bytes.
std::vector<std::uint8_t> bytesOf(std::string_view text, std::size_t size) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize(std::max(size, bytes.size()));
    return bytes;
}

TEST_F(InfoCommandTest, AFileOfAnotherFormatIsNamedInOneLine) {
    using namespace std::string_view_literals;
    std::vector<std::uint8_t> titled(64);  // a damaged magic, the title at byte 32
    const std::string_view title = "Chinachip PMP firmware V1.0";
    // The title's 27 characters fill bytes 32 to 58 of 64, and the bytes before it stay zero, so
    // the title is all there is to recognise the file by.
    std::copy(title.begin(), title.end(), titled.begin() + 32);
    const std::string image = ", not an ANI1 animation: hxfkit list FILE shows it";
    const std::string picture =
        ", not an ANI1 animation: reelforge --fit OUT.ani FILE makes one "
        "from it";
    const struct {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string line;  // after "PATH: ", FILE for the path as the shell takes it
    } cases[] = {
        {"fw.hxf", bytesOf("WADF0100200801291107", 200), "an HXF firmware image" + image},
        {"titled.hxf", titled, "an HXF firmware image" + image},
        {"p.png", bytesOf("\x89PNG\r\n\x1a\n", 40), "a PNG picture" + picture},
        {"b.bmp", bytesOf("BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x28"sv, 54), "a BMP picture" + picture},
        {"j.jpg", bytesOf("\xff\xd8\xff\xe0", 40), "a JPEG picture" + picture},
        {"g.gif", bytesOf("GIF89a", 40), "a GIF picture" + picture},
        {"cursor.ani", bytesOf("RIFF\x10\0\0\0ACONanih"sv, 40),
         "a Windows animated cursor, not an ANI1 animation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The space in the name makes the plain path differ from its form as a shell word, so the
        // test notices when the two are mixed up.
        const std::string path = animation("my " + c.name, c.bytes);
        std::string line = path + ": " + c.line;
        // The cursor's line suggests no command and holds no FILE, so it stays as it is.
        if (const std::size_t at = line.find("FILE"); at != std::string::npos) {
            line.replace(at, 4, sys::shellWord(path));
        }
        m_out.str("");
        EXPECT_EQ(showInfo(path, false, m_out), 1);
        EXPECT_EQ(m_out.str(), line + "\n");
        m_out.str("");
        EXPECT_EQ(showInfo(path, true, m_out), 1);
        const auto document = nlohmann::json::parse(m_out.str());
        // JSON carries the same sentence as the text output, without the line end.
        EXPECT_EQ(document["notAnimation"], line);
        EXPECT_EQ(document["passed"], false);
    }
}

TEST_F(InfoCommandTest, ExitStatusIsZeroOnlyWhenEveryCheckPasses) {
    // Without a second argument the header's count matches the frames given. The last case is
    // shorter than the 32-byte header, so it covers a file whose fields cannot all be read.
    const std::pair<std::vector<std::uint8_t>, int> cases[] = {
        {test::animationBytes({test::patternFrame(0), test::patternFrame(1)}), 0},
        // The header alone is as long as its count of 0 says, but holds no animation.
        {test::animationBytes({}), 1},
        {test::animationBytes({test::patternFrame(0)}, 3), 1},
        {{'B', 'M'}, 1},
    };
    for (const auto& [bytes, status] : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(showInfo(animation("a.ani", bytes), false, m_out), status);
        // The stream is not emptied here because the status alone is compared; both forms of
        // output must return the same one.
        EXPECT_EQ(showInfo(animation("a.ani", bytes), true, m_out), status);
    }
}

TEST_F(InfoCommandTest, AFrameCountOfZeroFailsTheLengthCheck) {
    const std::string failed =
        "FAILED   length          expected a frame count of 1 or more (32 + count × 153,616 "
        "bytes), found a frame count of 0; ";
    // A count of 0 fails whether the size agrees with it (32 bytes) or not (32 + 153,616 = 153,648
    // bytes); the end of the line tells the two apart.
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
    // 40 bytes leave the 32-byte header and 8 bytes of the first frame's record, hence 0 whole
    // frames and 8 cut record bytes below.
    bytes.resize(40);
    // The N of the magic becomes a control byte, which JSON must show as the four characters \x01.
    // The rest of the header is still reported, and the check after the magic still passes.
    bytes[1] = 0x01;
    const std::string path = animation("cut.ani", bytes);
    EXPECT_EQ(showInfo(path, true, m_out), 1);
    const nlohmann::json document = nlohmann::json::parse(m_out.str());
    EXPECT_EQ(document["file"], path);
    EXPECT_EQ(document["size"], 40);
    EXPECT_EQ(document["header"]["magic"], "A\\x01I1");
    EXPECT_EQ(document["header"]["frameCount"], 1);
    EXPECT_EQ(document["header"]["tag"], "KELPWIND");
    EXPECT_EQ(document["wholeFrames"], 0);
    EXPECT_EQ(document["cutRecordBytes"], 8);
    EXPECT_EQ(document["passed"], false);
    ASSERT_EQ(document["checks"].size(), 11u);
    EXPECT_EQ(document["checks"][0]["name"], "magic");
    EXPECT_EQ(document["checks"][0]["passed"], false);
    EXPECT_EQ(document["checks"][1]["passed"], true);
}

TEST_F(InfoCommandTest, JsonLeavesOutWhatAShortFileLacks) {
    // The magic is whole, and the two bytes after it would read as 320 in little-endian order, yet
    // no width may be made from them.
    const std::string path = animation("short.ani", {'A', 'N', 'I', '1', 0x40, 0x01});
    EXPECT_EQ(showInfo(path, true, m_out), 1);
    const nlohmann::json header = nlohmann::json::parse(m_out.str())["header"];
    EXPECT_EQ(header["magic"], "ANI1");
    // The json object is const, and its operator[] needs the key to exist, so these lines count on
    // width and tag being present as null.
    EXPECT_TRUE(header["width"].is_null());
    EXPECT_TRUE(header["tag"].is_null());
}

TEST_F(InfoCommandTest, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    const std::string path = m_dir.file("none\x1b.ani");
    // A control byte is in no Windows file name: there the name itself is refused.
    const std::string reason =
        sys::fileNamesAreWindows() ? "Invalid argument" : "No such file or directory";
    EXPECT_EQ(showInfo(path, false, m_out), 1);
    // The failure comes back as status 1 and one line on the stream, not as an exception. The
    // expected path is built from the escaped name, since the raw escape byte must not be printed.
    EXPECT_EQ(m_out.str(), "EInOutError: " + m_dir.file("none\\x1B.ani") + ": " + reason + "\n");
}

// Names in every line are shown as hxfkit shows them: nothing in a name acts on a terminal.
TEST(EscapedName, ShowsControlsC1ControlsAndBytesThatAreNoUtf8Escaped) {
    // Escapes are written byte by byte, so U+009B gives two of them, while printable UTF-8 passes
    // unchanged. The csi literals are split because a hex escape takes in every hex digit that
    // follows: \x9B2 would be read as one character.
    const std::pair<std::string, std::string> cases[] = {
        {"none\x1b.ani", "none\\x1B.ani"},
        {"csi\xC2\x9B"
         "2J.ani",
         "csi\\xC2\\x9B2J.ani"},                // U+009B, the C1 CSI
        {"latin1\xE9.ani", "latin1\\xE9.ani"},  // not UTF-8
        {"启动画面.ani", "启动画面.ani"},
    };
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(escapedName(name), shown);
    }
}

}  // namespace
}  // namespace reelforge
