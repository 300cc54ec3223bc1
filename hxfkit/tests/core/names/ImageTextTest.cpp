/*
 * Stored names and status lines may hold any bytes, and these tests fix how each becomes printable
 * text. Names are cut into folders and shown with slashes, while whole lines keep their
 * backslashes and readable UTF-8. Both write an unprintable byte as \x and two lower-case hex
 * digits.
 */
#include <gtest/gtest.h>

#include "hxf/names/ImageText.h"

namespace hxf {
namespace {

TEST(ImageText, ShownNamesAreThePathsUnpackingWrites) {
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"plain.bin", "plain.bin"},
        {"sub\\deeper\\file.bin", "sub/deeper/file.bin"},
        {"\xD6\xD0\xCE\xC4\\\xB2\xE2\xCA\xD4.bin", "中文/测试.bin"},  // GBK
        {"\x95\x5C\\x", "昞/x"},          // the 0x5C trail byte stays inside its character
        {"\xFF\xFE\\x", "\\xff\\xfe/x"},  // not GBK: bytes shown, every 0x5C a folder
        {"\x95\x5C\xFF", "\\x95/\\xff"},
        {"tab\there\x7F", "tab\\x09here\\x7f"},  // control bytes never reach a terminal
        {std::string("cut\0here", 8), "cut\\x00here"},
        {"\x1B[2J", "\\x1b[2J"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownName(c.stored), c.shown) << c.shown;
    }
}

// Validity alone does not decide: C2 80 is well-formed UTF-8 but a control character, so both its
// bytes are escaped, while C2 A0 passes.
TEST(ImageText, ShownLinesKeepTextAndEscapeWhatATerminalWouldActOn) {
    const struct {
        std::string line;
        std::string shown;
    } cases[] = {
        {"/out_hxf/中文/测试.bin", "/out_hxf/中文/测试.bin"},
        {"a\\b", "a\\b"},  // a backslash stays as it is
        {"name\r\x1b[2K", "name\\x0d\\x1b[2K"},
        {"x\n解包完成", "x\\x0a解包完成"},
        {"del\x7f", "del\\x7f"},
        {"c1\xC2\x80\xC2\x9B[0m", "c1\\xc2\\x80\\xc2\\x9b[0m"},  // U+0080, U+009B (CSI)
        {"nbsp\xC2\xA0", "nbsp\xC2\xA0"},                        // U+00A0 is text
        {"raw\xFF\xD6", "raw\\xff\\xd6"},                        // not UTF-8
        {"overlong\xC0\xAF", "overlong\\xc0\\xaf"},
        {"surrogate\xED\xA0\x80", "surrogate\\xed\\xa0\\x80"},
        {"cut\xE4\xB8", "cut\\xe4\\xb8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownLine(c.line), c.shown) << c.shown;
        // Showing a shown line again must change nothing. That works because backslashes are not
        // escaped: \x0d is by then four plain characters.
        EXPECT_EQ(shownLine(c.shown), c.shown) << "shown twice: " << c.shown;
    }
}

TEST(ImageText, QuotedBytesAndNumbers) {
    EXPECT_EQ(quotedBytes("WADF"), "\"WADF\"");
    // The explicit length of 7 keeps the NUL, at which a plain literal would end. Quote and
    // backslash get a backslash, the last two bytes become hex.
    EXPECT_EQ(quotedBytes(std::string("a\"b\\c\0\xFF", 7)), "\"a\\\"b\\\\c\\x00\\xff\"");
    EXPECT_EQ(quotedBytes(""), "\"\"");
    EXPECT_TRUE(isPrintableAscii("Chinachip PMP firmware V1.0"));
    EXPECT_FALSE(isPrintableAscii("a\nb"));
    EXPECT_FALSE(isPrintableAscii("\xD6\xD0"));
    EXPECT_EQ(hexBytes(std::string("\x00\x5C\xFF", 3)), "005cff");
    EXPECT_EQ(hexNumber(0x797B20DC), "0x797B20DC");
    // Numbers are padded to eight upper-case digits, whereas hexBytes gives lower case without a
    // prefix.
    EXPECT_EQ(hexNumber(0x5), "0x00000005");
}

}  // namespace
}  // namespace hxf
