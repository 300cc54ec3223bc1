// Arguments reach the programs as UTF-8 from the UTF-16 command line, and a program handed
// over to another passes them on unchanged and ends with its status.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "ChildProcess.h"
#include "sys/windows/CommandLine.h"
#include "sys/windows/Win32.h"

namespace sys::win {
namespace {

using common::test::programBeside;
using common::test::runChild;

// What print-arguments prints for `arguments`.
std::string hexLines(const std::vector<std::string>& arguments) {
    // An empty argument still gives its line break, so it shows up as an empty line and is not
    // lost.
    std::string lines;
    for (const std::string& argument : arguments) {
        for (const char c : argument) {
            char hex[3];
            // The cast keeps a byte from 0x80 up from being sign-extended where char is signed:
            // 0xE5 would become ffffffe5, of which hex has room for "ff" only.
            std::snprintf(hex, sizeof(hex), "%02x", static_cast<unsigned char>(c));
            lines += hex;
        }
        lines += '\n';
    }
    return lines;
}

// Each entry strains one quoting rule: a space, a backslash at the end, nothing at all, a quote
// inside, backslashes right before a quote, a tab, a character of two UTF-16 units. Their number,
// nine, is also the exit status the tests expect.
const std::vector<std::string> kArguments = {
    "plain",
    "\xE5\x9B\xBA\xE4\xBB\xB6",                               // 固件
    "\xE5\xBC\x80\xE6\x9C\xBA \xE7\x94\xBB\xE9\x9D\xA2.hxf",  // 开机 画面.hxf
    "C:\\fw\\\xE5\xA4\x9A\xE5\xAA\x92\xE4\xBD\x93\\",         // C:\fw\多媒体\ .
    "",
    "quote\"inside",
    "back\\\\\"slashes",
    "tab\there",
    "\xF0\x9F\x98\x80 outside the BMP",
};

TEST(ProgramArgumentsTest, ChineseArgumentsArriveAsUtf8) {
    const std::wstring program = programBeside(L"print-arguments.exe");
    // Written by hand and not by commandLineOf, so that the reading of the command line is tested
    // apart from the quoting. The accented letter U+00E9 must arrive as C3 A9.
    const std::wstring line =
        L"print-arguments.exe \u56FA\u4EF6 \"\u5F00\u673A \u753B\u9762.hxf\" \"\" \u00E9t\u00E9";
    const common::test::ChildRun run = runChild(program, line);
    EXPECT_EQ(run.output, hexLines({"\xE5\x9B\xBA\xE4\xBB\xB6",
                                    "\xE5\xBC\x80\xE6\x9C\xBA \xE7\x94\xBB\xE9\x9D\xA2.hxf", "",
                                    "\xC3\xA9t\xC3\xA9"}));
    EXPECT_EQ(run.exitCode, 4u);
}

TEST(ProgramArgumentsTest, QuotingKeepsEveryArgumentWhole) {
    // The program's own name goes first because print-arguments skips it; output and status
    // therefore match kArguments alone.
    std::vector<std::string> withName = {"print-arguments.exe"};
    withName.insert(withName.end(), kArguments.begin(), kArguments.end());
    const common::test::ChildRun run =
        runChild(programBeside(L"print-arguments.exe"), commandLineOf(withName));
    EXPECT_EQ(run.output, hexLines(kArguments));
    EXPECT_EQ(run.exitCode, kArguments.size());
}

// Backslashes alone need no quotes, but an empty argument would vanish without them. In quotes, a
// backslash at the end is doubled, or it would escape the closing quote.
TEST(ProgramArgumentsTest, AQuotedArgumentOnlyWhereItMustBe) {
    EXPECT_EQ(quotedArgument(L"C:\\fw\\a.hxf"), L"C:\\fw\\a.hxf");
    EXPECT_EQ(quotedArgument(L""), L"\"\"");
    EXPECT_EQ(quotedArgument(L"a b\\"), L"\"a b\\\\\"");
    EXPECT_EQ(quotedArgument(L"say \"hi\""), L"\"say \\\"hi\\\"\"");
}

TEST(ProgramArgumentsTest, AHandedOverProgramGetsTheArgumentsAndGivesItsStatus) {
    const std::wstring printer = programBeside(L"print-arguments.exe");
    // The printer's path is both the program to start and, as the first argument passed on, its
    // own name, so it is not printed.
    std::vector<std::string> line = {"replace-program.exe", utf8(printer)};
    line.insert(line.end(), kArguments.begin(), kArguments.end());
    const common::test::ChildRun run =
        runChild(programBeside(L"replace-program.exe"), commandLineOf(line));
    EXPECT_EQ(run.output, hexLines(kArguments));
    EXPECT_EQ(run.exitCode, kArguments.size());
}

TEST(ProgramArgumentsTest, HandingOverToAMissingProgramSaysWhy) {
    const std::vector<std::string> line = {"replace-program.exe",
                                           utf8(programBeside(L"no-such-program"))};
    const common::test::ChildRun run =
        runChild(programBeside(L"replace-program.exe"), commandLineOf(line));
    // 99 is replace-program's own status, reached only when replaceProgram comes back with an
    // error.
    EXPECT_EQ(run.output, "error " + std::to_string(ENOENT) + "\n");
    EXPECT_EQ(run.exitCode, 99u);
}

}  // namespace
}  // namespace sys::win
