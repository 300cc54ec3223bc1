// The wildcards of a Windows command line, matched by the programs themselves.
#include "names/Wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace names {
namespace {

TEST(Wildcard, MatchesNamesAsWindowsCommandLinesMean) {
    const struct {
        std::string pattern;
        std::string name;
        bool matches;
    } cases[] = {
        {"boot_*.bmp", "boot_01.bmp", true},
        {"boot_*.bmp", "boot_.bmp", true},
        {"boot_*.bmp", "boot_01.png", false},
        {"boot_*.bmp", "reboot_01.bmp", false},
        {"boot_*.bmp", "boot_01.bmp.txt", false},
        {"*", "anything", true},
        {"*", "", true},
        {"**", "x", true},
        {"*.*", "noextension", false},
        {"*.*", "a.b", true},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        // '?' is one character, however many bytes it takes.
        {"?.bmp", "帧.bmp", true},
        {"??.bmp", "帧.bmp", false},
        {"?.bmp", "é.bmp", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"a*a*a", "aaaa", true},
        {"*ab", "aab", true},
        {"*ab", "aba", false},
        // ASCII letters in either case, as Windows compares names.
        {"BOOT_*.BMP", "boot_01.bmp", true},
        {"boot_?.bmp", "BOOT_A.BMP", true},
        // Other letters exactly: Windows folds them too, but by a table of its own.
        {"É*", "é.bmp", false},
        {"帧*", "帧01.bmp", true},
        {"name", "name", true},
        {"name", "names", false},
        {"", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " against " + c.name);
        EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches);
    }
}

TEST(Wildcard, TellsTextWithWildcards) {
    EXPECT_TRUE(hasWildcard("boot_*.bmp"));
    EXPECT_TRUE(hasWildcard("boot_?.bmp"));
    EXPECT_FALSE(hasWildcard("boot_1.bmp"));
    EXPECT_FALSE(hasWildcard(""));
}

}  // namespace
}  // namespace names
