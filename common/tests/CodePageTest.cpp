// The GBK code page as both builds convert it: the same names accepted and refused, so that an
// image unpacked on one system repacks alike on the other.
#include "sys/CodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sys {
namespace {

// One name in both encodings; the label only identifies the row in a failure message.
struct Name {
    const char* label;
    std::string gbk;
    std::string utf8;
};

// The names are written as escapes so that their bytes do not depend on the encoding of the
// source. Lengths differ between the two forms: the euro sign is the single byte 80 in GBK and
// three bytes in UTF-8.
const Name kNames[] = {
    {"ascii", "readme.txt", "readme.txt"},
    {"folder and file", "\xB6\xE0\xC3\xBD\xCC\xE5\\\xBF\xAA\xBB\xFA.bin",
     "\xE5\xA4\x9A\xE5\xAA\x92\xE4\xBD\x93\\\xE5\xBC\x80\xE6\x9C\xBA.bin"},  // 多媒体\开机.bin
    {"ideographic space", "\xA1\xA1", "\xE3\x80\x80"},
    {"firmware", "\xB9\xCC\xBC\xFE", "\xE5\x9B\xBA\xE4\xBB\xB6"},  // 固件
    {"euro sign", "\x80", "\xE2\x82\xAC"},
    {"extension area", "\x81\x40", "\xE4\xB8\x82"},  // 丂
};

TEST(CodePageTest, GbkNamesConvertBothWays) {
    for (const Name& name : kNames) {
        SCOPED_TRACE(name.label);
        EXPECT_EQ(convertGbkToUtf8(name.gbk), std::optional<std::string>(name.utf8));
        EXPECT_EQ(convertUtf8ToGbk(name.utf8), std::optional<std::string>(name.gbk));
    }
}

// One bad character refuses the whole text: the last case is valid on both sides of AA A1 and
// still gives nothing. A lead byte such as B9 needs a second byte, so it cannot end a name.
TEST(CodePageTest, BytesThatAreNotGbkAreRefused) {
    const struct {
        const char* label;
        std::string gbk;
    } cases[] = {
        {"lead byte at the end", "abc\xB9"},
        {"user-defined area AAA1", "\xAA\xA1"},
        {"user-defined area F8A1", "\xF8\xA1"},
        {"user-defined area A140", "\xA1\x40"},
        {"user-defined area between names", "a\\\xAA\xA1.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(convertGbkToUtf8(c.gbk), std::nullopt);
    }
}

// Private use characters are refused just as the user-defined areas are in the other direction, so
// neither can slip through a round trip. The cut case is the first two bytes of the three-byte
// character E5 9B BA from the table above.
TEST(CodePageTest, TextGbkCannotHoldIsRefused) {
    const struct {
        const char* label;
        std::string utf8;
    } cases[] = {
        {"private use U+E000", "a\xEE\x80\x80"},
        {"private use U+E5E5", "\xEE\x97\xA5"},
        {"private use U+F8F5", "\xEF\xA3\xB5"},
        {"private use plane 15", "\xF3\xB0\x80\x80"},
        {"private use plane 16", "\xF4\x8F\xBF\xBD"},
        {"emoji", "\xF0\x9F\x98\x80"},
        {"not UTF-8", "a\xFF"},
        {"cut UTF-8", "\xE5\x9B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(convertUtf8ToGbk(c.utf8), std::nullopt);
    }
}

}  // namespace
}  // namespace sys
