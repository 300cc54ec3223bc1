#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "CliRun.h"
#include "CommandLine.h"
#include "TestSupport.h"
#include "hxf/names/StatusText.h"
#include "sys/PathSyntax.h"
#include "sys/StopSignals.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;

TEST(RepackVerb, AnUnpackedFolderBesideIsNamedWithACommandThatWorks) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "my firmware";  // a path the shell must get quoted
    fs::create_directory(folder);
    const std::string target = (folder / "fw.hxf").string();
    const std::string out = (folder / "out_hxf").string();
    test::writeFile(target, "the old image");
    fs::create_directory(out);
    test::writeFile(folder / "out_hxf" / "a", "xyz");
    const test::CliRun run = test::runCli({"repack", target});
    EXPECT_EQ(run.status, kExitFailed);
    // Quoted as the system's shell takes it: sh on Linux, cmd.exe on Windows.
    const std::string q = sys::fileNamesAreWindows() ? "\"" : "'";
    const std::string command = "hxfkit repack " + q + target + q + " --from " + q + out + q;
    EXPECT_TRUE(
        run.out.ends_with(text::unpackedFolderBeside(out, (folder / "in_hxf").string(), command) +
                          "\n" + text::nothingToPack((folder / "in_hxf").string(), true) + "\n"))
        << run.out;
    // The command it names packs out_hxf.
    EXPECT_EQ(test::runCli({"repack", target, "--from", out}).status, kExitOk);
    EXPECT_EQ(test::readFile(target), test::imageWithHeader(test::imageBody({{"a", "xyz"}})));
}

}  // namespace
}  // namespace hxf
