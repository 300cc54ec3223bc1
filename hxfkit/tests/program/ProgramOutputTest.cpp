// hxfkit as its caller sees it, on every system: the arguments taken as UTF-8 whatever the
// system's code page, the lines on a file as UTF-8 bytes, and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TestSupport.h"

namespace hxf {
namespace {

TEST(ProgramOutput, ArgumentsAndLinesAreUtf8AndTheStatusIsTheVerbs) {
    test::TempDir dir;
    std::filesystem::create_directory(test::pathOf(dir / "固件"));
    const std::string image = dir / "固件/fw.hxf";
    test::writeFile(test::pathOf(image),
                    test::imageWithHeader(test::imageBody(
                        {{"a", "xyz"}, {"\xD6\xD0\xCE\xC4\\\xB2\xE2\xCA\xD4.bin", "hello"}})));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string outputStart;
        std::string errorsStart;
    };
    const Case cases[] = {
        {{"--version"}, 0, "hxfkit ", ""},
        {{"list", image}, 0, "         3  a\n         5  中文/测试.bin\n", ""},
        {{"list", dir / "固件/missing.hxf"}, 1, "", "hxfkit: "},
        {{"no-such-verb"}, 2, "", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{HXFKIT_BINARY};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const test::ProgramRun run = test::runProgram(argv);
        EXPECT_EQ(run.exitStatus, c.status) << run.errors;
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.output.substr(0, c.outputStart.size()), c.outputStart) << run.output;
        EXPECT_EQ(run.errors.substr(0, c.errorsStart.size()), c.errorsStart) << run.errors;
    }
}

}  // namespace
}  // namespace hxf
