// hxfkit's own texts (--help, --version) on a standard output that cannot take them, as
// `hxfkit --help > /dev/full`: the run fails and says so, as every verb does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ProgramRun.h"
#include "ProgramStart.h"
#include "TestSupport.h"

namespace hxf {
namespace {

TEST(FullOutput, HelpAndVersionExit1WithALineWhenTheirTextCannotBeWritten) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    test::TempDir dir;
    const std::vector<std::vector<std::string>> runs = {
        {"--help"}, {"repack", "--help"}, {"verify", "--help"}, {"--version"}};
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        std::vector<std::string> argv{HXFKIT_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        // With an output that takes it, the text is written and the run exits 0.
        const test::ProgramRun fine = test::runProgram(argv);
        EXPECT_EQ(fine.exitStatus, 0);
        EXPECT_NE(fine.output, "");

        const std::string errors = dir / "errors";
        const int errorFile =
            ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(errorFile, 0);
        const pid_t pid = test::startProgram(argv, full, errorFile);
        ::close(errorFile);
        EXPECT_EQ(test::waitForProgram(pid), 1);
        EXPECT_EQ(test::readFile(errors).rfind("hxfkit: standard output could not be written", 0),
                  0u)
            << test::readFile(errors);
    }
    ::close(full);
}

}  // namespace
}  // namespace hxf
