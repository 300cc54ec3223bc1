/*
 * Runs parseOptions on whole argument lists and compares the flags, operands or UsageError that
 * come back, then checks the help text against optionTable. Options are read from the left until
 * "--" or the first operand, and what follows is kept as operands. The help test walks the same
 * table, so an option added there is checked without a change here.
 */
#include "Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Messages.h"

namespace reelforge {
namespace {

using Strings = std::vector<std::string>;

TEST(Options, OptionsComeBeforeTheOperands) {
    struct Case {
        Strings arguments;
        bool help;
        bool version;
        Strings operands;
    };
    const Case cases[] = {
        {{"out.ani", "a.bmp"}, false, false, {"out.ani", "a.bmp"}},
        {{"--help", "x.bmp"}, true, false, {"x.bmp"}},
        {{"-h"}, true, false, {}},
        {{"--version"}, false, true, {}},
        {{"--version", "--help"}, true, true, {}},
        // After "--" and after the first operand, a leading '-' is part of a name.
        {{"--", "-name.ani", "a.bmp"}, false, false, {"-name.ani", "a.bmp"}},
        {{"--", "--help"}, false, false, {"--help"}},
        {{"out.ani", "-a.bmp", "--help"}, false, false, {"out.ani", "-a.bmp", "--help"}},
        {{}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Options options = parseOptions(c.arguments);
        EXPECT_EQ(options.help, c.help);
        EXPECT_EQ(options.version, c.version);
        EXPECT_EQ(options.operands, c.operands);
    }
}

TEST(Options, RefusesWhatItDoesNotKnow) {
    struct Case {
        Strings arguments;
        std::string line;
    };
    // A lone "-" counts as an unknown option, not as an operand. The newline inside a name comes
    // back as \x0A, which keeps the message on one line, and a valid --help in front does not hide
    // the bad option after it.
    const Case cases[] = {
        {{"--bogus", "x.bmp"}, "Unknown option --bogus, reelforge --help lists the options"},
        {{"-"}, "Unknown option -, reelforge --help lists the options"},
        {{"-help"}, "Unknown option -help, reelforge --help lists the options"},
        {{"--help", "--out\n.ani"},
         "Unknown option --out\\x0A.ani, reelforge --help lists the options"},
        {{"--help=yes"}, "Option --help takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        try {
            // The call has to throw. If it returns, the next line records the failure, since the
            // catch block with the comparison is then skipped.
            parseOptions(c.arguments);
            ADD_FAILURE() << "no usage error";
        } catch (const UsageError& error) {
            EXPECT_EQ(error.what(), c.line);
        }
    }
}

TEST(Options, HelpShowsTheUsageLineEveryOptionAndTheExitStatuses) {
    const std::string help = helpText("/bin/reelforge");
    EXPECT_TRUE(help.starts_with(usageLine("/bin/reelforge") + "\n"));
    EXPECT_TRUE(help.ends_with("\n"));
    for (const OptionSpec& spec : optionTable()) {
        SCOPED_TRACE(spec.name);
        // The search starts at "Options:" so that an option named in the usage line does not
        // count. The space after the name stops it from matching the beginning of a longer one.
        const auto line = help.find(std::string(spec.name) + " ", help.find("Options:"));
        ASSERT_NE(line, std::string::npos);
        EXPECT_NE(help.find(spec.help, line), std::string::npos);
    }
    for (const char* text : {"320 x 240", "Exit status: 0", "2 for a usage error", "Example: "}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace reelforge
