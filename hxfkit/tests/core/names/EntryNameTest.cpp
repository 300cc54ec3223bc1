#include <gtest/gtest.h>

#include "hxf/names/EntryName.h"
#include "text/Utf8.h"

namespace hxf {
namespace {

using Parts = std::vector<std::string>;

// GBK bytes of 中 (D6 D0) and of two characters whose second byte is 0x5C.
const std::string kZhong = "\xD6\xD0";
const std::string kBing = "\x95\x5C";   // 昞
const std::string kCheng = "\xD5\x5C";  // 誠

TEST(EntryName, GbkConvertsBothWaysOnlyWhenItRoundTrips) {
    EXPECT_EQ(gbkToUtf8(kZhong), "中");
    EXPECT_EQ(gbkToUtf8(kBing + kCheng), "昞誠");
    EXPECT_EQ(gbkToUtf8("plain.bin"), "plain.bin");
    EXPECT_EQ(gbkToUtf8("\xFF"), std::nullopt);
    EXPECT_EQ(gbkToUtf8("\xD6"), std::nullopt);  // a lead byte alone
    EXPECT_EQ(utf8ToGbk("中昞"), kZhong + kBing);
    EXPECT_EQ(utf8ToGbk("😀"), std::nullopt);  // GBK has no such character
    EXPECT_EQ(utf8ToGbk("\xFF"), std::nullopt);
}

TEST(EntryName, ValidUtf8) {
    EXPECT_TRUE(utf8::isValid("abc 中 😀"));
    EXPECT_FALSE(utf8::isValid("\xFF"));
    EXPECT_FALSE(utf8::isValid("\xE4\xB8"));      // cut short
    EXPECT_FALSE(utf8::isValid("\xC0\xAF"));      // overlong '/'
    EXPECT_FALSE(utf8::isValid("\xED\xA0\x80"));  // a surrogate
}

TEST(EntryName, DecodeSplitsAtBackslashesThatAreCharacters) {
    struct Case {
        std::string stored;
        Parts parts;
    };
    const Case cases[] = {
        {"file.bin", {"file.bin"}},
        {"sub\\deeper\\file.bin", {"sub", "deeper", "file.bin"}},
        {kBing + "\\" + kCheng + ".bin", {"昞", "誠.bin"}},  // trail bytes 0x5C never split
        {kZhong + "\\a", {"中", "a"}},
        {"\xFF\\a", {"\xFF", "a"}},          // not GBK: bytes kept, split at 0x5C
        {kBing + "\xFF", {"\x95", "\xFF"}},  // not GBK as a whole: every 0x5C splits
        {"a/b", {"a/b"}},                    // a slash is no folder separator here
        {"a\\\\b", {"a", "", "b"}},
        {"dir\\", {"dir", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeEntryName(c.stored), c.parts) << c.stored;
    }
}

TEST(EntryName, EncodeGivesTheStoredForm) {
    EXPECT_EQ(encodeEntryName("sub/中.bin"), "sub\\" + kZhong + ".bin");
    EXPECT_EQ(encodeEntryName("昞/x"), kBing + "\\x");
    EXPECT_EQ(encodeEntryName("raw/\xFF"), "raw\\\xFF");  // not UTF-8: byte for byte
    EXPECT_EQ(encodeEntryName("smile/😀.bin"), std::nullopt);
    for (const std::string& stored :
         {std::string("a\\b\\c"), kBing + "\\" + kZhong, std::string("\xFF\\x")}) {
        std::string path;
        for (const std::string& part : decodeEntryName(stored)) {
            path += (path.empty() ? "" : "/") + part;
        }
        EXPECT_EQ(encodeEntryName(path), stored) << "round trip of " << stored;
    }
}

TEST(EntryName, StaysInsideResolvesDotsAndBothSlashes) {
    struct Case {
        std::string stored;
        bool inside;
    };
    const Case cases[] = {
        {"a", true},
        {"sub\\..\\a", true},
        {"sub\\.\\a", true},
        {"...", true},
        {"a/..", true},
        {"..", false},
        {"..\\evil", false},
        {"sub\\..\\..\\evil", false},
        {"a/../../evil", false},
        {"sub\\../../evil", false},
        {"\\abs", false},
        {"/etc/passwd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(staysInside(decodeEntryName(c.stored)), c.inside) << c.stored;
    }
}

TEST(EntryName, NameLessFoldsAsciiLettersOnly) {
    struct Case {
        std::string a;
        std::string b;
        bool less;
    };
    const Case cases[] = {
        {"Boot.bin", "data", true},  // case-insensitive
        {"data", "Boot.bin", false},
        {"sys", "sys.bin", true},  // a prefix orders first
        {"sys.bin", "sys", false},
        {"_under", "Apple", true},  // 0x5F orders before every letter
        {"_under", "apple", true},
        {"Zeta", "_under", false},
        {"9digit", "apple", true},
        {".dot", "apple", true},
        {"zeta", kZhong, true},  // bytes from 0x80 up order after ASCII
        {kZhong, "zeta", false},
        {"ABC", "abc", false},  // equal when folded: neither orders first
        {"abc", "ABC", false},
        {"", "a", true},
        {"", "", false},
        {"Á", "á", true},  // no folding above 0x7F
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
    }
}

}  // namespace
}  // namespace hxf
