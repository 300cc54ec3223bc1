/*
 * Checks the string functions that judge, fold, split and join Windows file names and paths. Every
 * input is a literal and every result is compared with a value, so no file or folder has to exist.
 * Four tests run through a table of inputs and expected results; the last two compare single
 * calls, and one of them passes a converted path on to the folder function.
 */
#include "names/WindowsNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace names {
namespace {

// An empty optional means the part is acceptable. The table starts with accepted parts, many of
// them near misses of a rule, such as "console" or "com10", and goes on to device names, bad
// endings and forbidden characters.
TEST(WindowsNames, SaysWhyAPartCannotBeAWindowsFileName) {
    struct Case {
        std::string part;
        std::optional<std::string> hazard;
    };
    // Some rows also fix which hazard is told when several apply: "nul  " is a device name before
    // it is a part ending in a space, and "line\n." holds a control byte before it ends in a dot.
    // "NUL .tar.gz" shows that a device name counts up to the first dot, without the spaces before
    // that dot.
    const Case cases[] = {
        {"boot.ani", std::nullopt},
        {"开机画面.bmp", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {".hidden", std::nullopt},
        {"a\x7F"
         "b",
         std::nullopt},  // DEL is a legal character there
        {"console", std::nullopt},
        {"nulls.txt", std::nullopt},
        {"com10", std::nullopt},
        {"com", std::nullopt},
        {"lpt\xC2\xB9"
         "0",
         std::nullopt},
        {"com\xC2\xB4", std::nullopt},  // an acute accent, no superscript digit
        {" nul", std::nullopt},         // a leading space is kept, so it is no device
        {"CON", "a device name"},
        {"prn", "a device name"},
        {"Aux.h", "a device name"},
        {"nul.txt", "a device name"},
        {"NUL .tar.gz", "a device name"},
        {"nul  ", "a device name"},
        {"CONIN$", "a device name"},
        {"conout$.log", "a device name"},
        {"COM0", "a device name"},
        {"COM1.hxf", "a device name"},
        {"lpt9", "a device name"},
        {"COM\xC2\xB9", "a device name"},
        {"lpt\xC2\xB2.txt", "a device name"},
        {"Lpt\xC2\xB3", "a device name"},
        {"trail.", "ends in a dot"},
        {"...", "ends in a dot"},
        {"trail ", "ends in a space"},
        {"a:b", "holds ':'"},
        {"a<b", "holds '<'"},
        {"a>b", "holds '>'"},
        {"say\"hi\"", "holds '\"'"},
        {"a|b", "holds '|'"},
        {"what?", "holds '?'"},
        {"*.bin", "holds '*'"},
        {"tab\there", "holds a control byte"},
        {"\x1F", "holds a control byte"},
        {"line\n.", "holds a control byte"},
    };
    // The part is printed on failure, since all rows fail at the same source line.
    for (const Case& c : cases) {
        EXPECT_EQ(windowsNameHazard(c.part), c.hazard) << c.part;
    }
}

// Windows drops a part's trailing dots and spaces and folds its case: these are one file.
TEST(WindowsNames, FileKeysDropTrailingDotsAndSpacesAndFoldCase) {
    struct Case {
        std::string part;
        std::string key;
    };
    // A mixed tail goes as a whole, so "A.txt. ." gives "a.txt", while leading spaces and inner
    // dots stay. Folding reaches beyond ASCII, as the full-width letter shows. Parts made of
    // nothing but dots or spaces keep their text rather than become an empty key.
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"A.TXT", "a.txt"},
        {"a.txt.", "a.txt"},
        {"a.txt ", "a.txt"},
        {"A.txt. .", "a.txt"},
        {"Ａ.txt", "ａ.txt"},
        {" lead.txt", " lead.txt"},
        {".hidden", ".hidden"},
        {"a..b", "a..b"},
        {"...", "..."},
        {"  ", "  "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsFileKey(c.part), c.key) << c.part;
    }
}

TEST(WindowsNames, FolderOfAPathKeepsItsRoot) {
    struct Case {
        std::string path;
        std::string folder;
    };
    // "C:image.hxf" gives "C:" without a backslash, because "C:\" would name the drive's root
    // instead of its current folder. A bare name gives ".", and a share without a file gains the
    // backslash that ends its root.
    const Case cases[] = {
        {"C:\\fw\\image.hxf", "C:\\fw"},
        {"C:\\image.hxf", "C:\\"},
        {"C:image.hxf", "C:"},
        {"\\image.hxf", "\\"},
        {"image.hxf", "."},
        {"fw\\image.hxf", "fw"},
        {"fw\\", "fw"},
        {"\\\\server\\share\\image.hxf", "\\\\server\\share\\"},
        {"\\\\server\\share\\fw\\image.hxf", "\\\\server\\share\\fw"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"\\\\?\\C:\\image.hxf", "\\\\?\\C:\\"},
        {"\\\\?\\C:\\fw\\image.hxf", "\\\\?\\C:\\fw"},
        {"\\\\?\\UNC\\server\\share\\image.hxf", "\\\\?\\UNC\\server\\share\\"},
        {"fw\\\\image.hxf", "fw\\\\"},  // a '\' after another stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsFolderOf(c.path), c.folder) << c.path;
    }
}

TEST(WindowsNames, RootLengths) {
    struct Case {
        std::string path;
        std::size_t root;
    };
    // The length includes the backslash that closes the root: "\\server\share\" is 2 + 6 + 1 + 5 +
    // 1 = 15. The "unc" after "\\?\" counts in lower case too.
    const Case cases[] = {
        {"fw\\image.hxf", 0},
        {"C:\\fw", 3},
        {"C:fw", 2},
        {"\\fw", 1},
        {"\\\\server\\share\\fw", 15},
        {"\\\\?\\C:\\fw", 7},
        {"\\\\?\\unc\\s\\sh\\fw", 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsRootLength(c.path), c.root) << c.path;
    }
}

// A folder that already ends in a backslash gets no second one, and a bare "C:" gets none, so the
// result stays relative to the drive's current folder.
TEST(WindowsNames, JoinsWithOneBackslash) {
    EXPECT_EQ(windowsJoinPath("C:\\fw", "out_hxf"), "C:\\fw\\out_hxf");
    EXPECT_EQ(windowsJoinPath("C:\\", "out_hxf"), "C:\\out_hxf");
    EXPECT_EQ(windowsJoinPath("C:", "out_hxf"), "C:out_hxf");
    EXPECT_EQ(windowsJoinPath("\\\\server\\share\\", "out_hxf"), "\\\\server\\share\\out_hxf");
    EXPECT_EQ(windowsJoinPath(".", "out_hxf"), ".\\out_hxf");
}

TEST(WindowsNames, SlashesBecomeBackslashes) {
    EXPECT_EQ(windowsSlashes("C:/fw/image.hxf"), "C:\\fw\\image.hxf");
    EXPECT_EQ(windowsSlashes("//server/share\\x"), "\\\\server\\share\\x");
    // Converted first, a path with forward slashes falls under the same root rules as one typed
    // with backslashes.
    EXPECT_EQ(windowsFolderOf(windowsSlashes("C:/image.hxf")), "C:\\");
}

}  // namespace
}  // namespace names
