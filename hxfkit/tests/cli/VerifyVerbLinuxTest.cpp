// verify where the file names follow Linux's rules: a name Windows cannot take is a warning.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRun.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {
namespace {

using test::runCli;

// Here the name can be unpacked; a user who takes the image to Windows is told it cannot.
TEST(VerifyVerb, ANameWindowsCannotTakeIsAWarningHere) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"aux.cfg", "1"}})));
    const test::CliRun run = runCli({"verify", image});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_NE(run.out.find("warning  files           expected every file can be created, found "
                           "all 1 can; 1 cannot be unpacked on Windows\n"
                           "                         offset 64: cannot be unpacked on Windows: "
                           "aux.cfg (a device name)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nall 11 checks passed, 1 with a warning\n"), std::string::npos);
}

}  // namespace
}  // namespace hxf
