// The letters that a Windows file system takes for one: folded alike on both builds, so that
// both find the same names to be one file there.
#include "names/CaseFolding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sys/CodePage.h"

namespace names {
namespace {

TEST(CaseFolding, FoldsTheCapitalsOfEachFamilyAndNothingElse) {
    const struct {
        const char* what;
        std::string text;
        std::string folded;
    } cases[] = {
        {"ASCII", "Boot.ANI", "boot.ani"},
        {"ASCII beside the letters", "@[`{0_", "@[`{0_"},
        {"fullwidth Latin", "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ",
         "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"},
        {"Greek", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", "αβγδεζηθικλμνξοπρστυφχψω"},
        {"Cyrillic", "ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "ёабвгдежзийклмнопрстуфхцчшщъыьэюя"},
        {"Roman numerals", "ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ", "ⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹ"},
        {"small letters", "ａｚαωёяⅰⅹ", "ａｚαωёяⅰⅹ"},
        // Final sigma, Roman eleven (whose small form GBK lacks), E acute, Chinese.
        {"letters of no pair", "ςⅪÉ中文", "ςⅪÉ中文"},
        {"a mixed path", "多媒体/ＢＯＯＴ/Ωmega/Ёлка.ANI", "多媒体/ｂｏｏｔ/ωmega/ёлка.ani"},
        {"a byte that starts no character",
         "\xFF"
         "A\xFE",
         "\xFF"
         "a\xFE"},
        {"a cut character", "\xEF\xBC", "\xEF\xBC"},
        {"a cut character, then a capital", "\xD0\xD0\x90", "\xD0\xD0\xB0"},
        {"an overlong A", "\xC1\x81", "\xC1\x81"},
        {"an overlong Cyrillic A", "\xE0\x90\x90", "\xE0\x90\x90"},
        {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"GBK bytes", "\xB9\xCC\xBC\xFE", "\xB9\xCC\xBC\xFE"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(caseFolded(c.text), c.folded) << c.what;
    }
}

// Names in an image are GBK: every pair can be a name there, and none is counted twice.
TEST(CaseFolding, HoldsTheNinetyThreePairsOfGbk) {
    const std::vector<CasePair> pairs = nonAsciiCasePairs();
    EXPECT_EQ(pairs.size(), 93u);
    std::set<std::string> letters;
    for (const CasePair& pair : pairs) {
        SCOPED_TRACE(pair.capital + " " + pair.lower);
        EXPECT_TRUE(sys::convertUtf8ToGbk(pair.capital).has_value());
        EXPECT_TRUE(sys::convertUtf8ToGbk(pair.lower).has_value());
        EXPECT_EQ(caseFolded(pair.capital), pair.lower);
        EXPECT_EQ(caseFolded(pair.lower), pair.lower);
        letters.insert(pair.capital);
        letters.insert(pair.lower);
    }
    EXPECT_EQ(letters.size(), 2 * pairs.size());
}

}  // namespace
}  // namespace names
