// A build without the window program: hxfkit without arguments, or with --window, says so and
// ends with the usage error's status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRun.h"

namespace hxf {
namespace {

TEST(NoWindow, WithoutArgumentsOrWithWindowHxfkitSaysThereIsNoWindow) {
    const std::vector<std::vector<std::string>> runs = {{}, {"--window"}, {"--window", "fw.hxf"}};
    for (const auto& arguments : runs) {
        std::vector<std::string> argv{HXFKIT_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const test::ProgramRun run = test::runProgram(argv);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors.rfind("hxfkit: this build has no window yet; hxfkit --help lists "
                                   "the command line's verbs",
                                   0),
                  0u)
            << run.errors;
    }
}

}  // namespace
}  // namespace hxf
