#include <gtest/gtest.h>

#include "ImageText.h"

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

TEST(ImageText, QuotedBytesAndNumbers) {
    EXPECT_EQ(quotedBytes("WADF"), "\"WADF\"");
    EXPECT_EQ(quotedBytes(std::string("a\"b\\c\0\xFF", 7)), "\"a\\\"b\\\\c\\x00\\xff\"");
    EXPECT_EQ(quotedBytes(""), "\"\"");
    EXPECT_TRUE(isPrintableAscii("Chinachip PMP firmware V1.0"));
    EXPECT_FALSE(isPrintableAscii("a\nb"));
    EXPECT_FALSE(isPrintableAscii("\xD6\xD0"));
    EXPECT_EQ(hexBytes(std::string("\x00\x5C\xFF", 3)), "005cff");
    EXPECT_EQ(hexNumber(0x797B20DC), "0x797B20DC");
    EXPECT_EQ(hexNumber(0x5), "0x00000005");
}

}  // namespace
}  // namespace hxf
