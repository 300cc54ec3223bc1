// The window's texts and names, without a window: the error box's text and title, the
// program the user started, and the file types of a dialog's filter.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CommonDialog.h"
#include "ErrorBoxText.h"
#include "ProgramPath.h"
#include "WindowBehaviour.h"
#include "sys/PathSyntax.h"

namespace hxf::test {
namespace {

// The last byte alone decides: '!' (0x21) and ',' (0x2C) lie below '.' (0x2E) and stay bare, '/'
// (0x2F) lies above it and gets the stop. The last case holds only when bytes compare as unsigned,
// since as negative chars those from 0x80 up would sort before the stop.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Thread creation error: out of memory", "Thread creation error: out of memory."},
        {"ends with a full stop.", "ends with a full stop."},
        {"ends with a bang!", "ends with a bang!"},     // '!' sorts before '.'
        {"ends with a comma,", "ends with a comma,"},   // so does ','
        {"ends with a slash/", "ends with a slash/."},  // '/' right after it
        {"ends with a digit 7", "ends with a digit 7."},
        {"文件打开的失败", "文件打开的失败."},  // bytes from 0x80 up
    };
    // The message is streamed so that a failure names its case.
    for (const auto& [message, text] : cases) {
        EXPECT_EQ(errorBoxText(message), text) << message;
    }
}

// The first letter keeps its case and only the later ones are lowered, so "HXFKIT" gives "Hxfkit"
// while "Name" stays. A name that begins with its dot is cut to nothing.
TEST(ApplicationTitle, IsTheProgramNameCutAtItsFirstDotWithLaterLettersInLowerCase) {
    std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/bin/hxfkit", "hxfkit"},
        {"/opt/HXFKIT.EXE", "Hxfkit"},
        {"/opt/my.tool.bin", "my"},
        {"relative/Name", "Name"},
        {"/", ""},
        {"/opt/.hidden", ""},
    };
    // Backslashes and drive letters divide a path only where the system's separator is the
    // backslash; elsewhere they are ordinary characters of a name.
    if (sys::pathSeparator() == '\\') {
        cases.insert(cases.end(),
                     {{"C:\\Program Files\\hxfkit\\HXFKIT-WINDOW.EXE", "Hxfkit-window"},
                      {"C:hxfkit.exe", "hxfkit"},
                      {"C:\\", ""}});
    }
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(applicationTitle(path), title) << path;
    }
}

TEST(ProgramPath, IsAnAbsoluteFirstArgumentAndTheExecutableOtherwise) {
    // Built at run time, since what counts as an absolute path differs between systems.
    const std::string executable = sys::absolutePath("hxfkit-window");
    const std::string absolute = sys::absolutePath("hxfkit");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{absolute}, absolute},
        {{absolute, sys::absolutePath("a.hxf")}, absolute},
        {{"hxfkit-window"}, executable},
        {{std::string(".") + sys::pathSeparator() + "hxfkit-window", "a.hxf"}, executable},
        {{""}, executable},
        {{}, executable},
    };
    for (const auto& [arguments, expected] : cases) {
        // front() on an empty vector is undefined, so the case without arguments prints an empty
        // text.
        EXPECT_EQ(programPath(arguments, executable), expected)
            << (arguments.empty() ? "" : arguments.front());
    }
}

// The dot belongs to the ending: ".hxf" counts with nothing before it, "hxf" does not.
TEST(DroppedFiles, AreImagesWhenTheirNamesEndInHxfInAnyCase) {
    const std::pair<std::string, bool> cases[] = {
        {"a.hxf", true},      {"固件.HXF", true}, {"x.Hxf", true}, {".hxf", true},
        {"a.hxf.txt", false}, {"hxf", false},     {"a.hx", false}, {"", false},
    };
    for (const auto& [path, image] : cases) {
        EXPECT_EQ(isImageFile(path), image) << path;
    }
}

TEST(FileTypes, AreDescriptionsWithTheirPatterns) {
    struct Case {
        std::string filter;
        std::vector<std::pair<std::string, std::vector<std::string>>> types;
    };
    // Bars separate descriptions and patterns in turn, semicolons the patterns of one type. A
    // description without patterns matches everything, and an empty filter gives no types at all.
    const Case cases[] = {
        {".hxf filename|*.hxf", {{".hxf filename", {"*.hxf"}}}},
        {"Text file|*.txt;*.log|All|*", {{"Text file", {"*.txt", "*.log"}}, {"All", {"*"}}}},
        {"Only a description", {{"Only a description", {"*"}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::vector<std::string>>> types;
        // Flattened into pairs so that one comparison covers order, descriptions and patterns.
        for (const FileType& type : fileTypes(c.filter)) {
            types.emplace_back(type.description, type.patterns);
        }
        EXPECT_EQ(types, c.types) << c.filter;
    }
}

}  // namespace
}  // namespace hxf::test
