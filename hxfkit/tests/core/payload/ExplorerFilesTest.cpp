/*
 * Feeds pairs of a file name and its content to isExplorerFile and expects true just where both
 * fit: the right name over foreign content is refused, and so is the right content under another
 * name.
 */
#include "hxf/payload/ExplorerFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace hxf {
namespace {

// The span borrows the string's memory, so the string must outlive it. The length comes from
// size(), which keeps the zero bytes that utf16 puts in.
std::span<const std::uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// UTF-16 little endian with its mark, as Explorer writes desktop.ini.
std::string utf16(const std::string& ascii) {
    std::string text = "\xFF\xFE";
    for (const char c : ascii) {
        text += c;
        text += '\0';
    }
    return text;
}

TEST(ExplorerFiles, AreToldByTheirNameAndTheirContent) {
    // The 8 signature bytes and the 4 letters of "rest" make the 12.
    const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12);
    const struct {
        const char* name;
        std::string content;
        bool explorers;
    } cases[] = {
        {"desktop.ini", "[.ShellClassInfo]\r\nIconResource=x.ico,0\r\n", true},
        {"Desktop.INI", "\r\n[ViewState]\r\nMode=\r\n", true},
        {"desktop.ini", "; written by me\n  [.shellclassinfo]  \n", true},
        {"desktop.ini", "\xEF\xBB\xBF[.ShellClassInfo]\n", true},
        {"desktop.ini", utf16("\r\n[.ShellClassInfo]\r\nLocalizedResourceName=x\r\n"), true},
        {"desktop.ini", "my notes about [.ShellClassInfo]\n", false},
        {"desktop.ini", "", false},
        {"Thumbs.db", compound, true},
        {"EHTHUMBS.DB", compound, true},
        {"Thumbs.db", "a file of the user's", false},
        {"settings.ini", "[.ShellClassInfo]\n", false},
        {"thumbs.db.bak", compound, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.content);
        EXPECT_EQ(isExplorerFile(c.name, bytes(c.content)), c.explorers);
    }
}

}  // namespace
}  // namespace hxf
