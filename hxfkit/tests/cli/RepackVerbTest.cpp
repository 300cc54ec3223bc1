#include <gtest/gtest.h>

#include <chrono>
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

TEST(RepackVerb, ExplorersOwnFilesAreLeftOutWithALineAndTheUsersOfTheirNamesPacked) {
    test::TempDir dir;
    const fs::path in = dir.path() / "in_hxf";
    fs::create_directories(in / "res");
    test::writeFile(in / "a.txt", "a");
    test::writeFile(in / "desktop.ini", "[.ShellClassInfo]\r\nIconResource=x.ico,0\r\n");
    test::writeFile(in / "res" / "Thumbs.db", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    test::writeFile(in / "res" / "desktop.ini", "my own notes");
    const std::string target = dir / "fw.hxf";
    const test::CliRun run = test::runCli({"repack", target});
    EXPECT_EQ(run.status, kExitOk) << run.out;
    for (const fs::path& skipped : {in / "desktop.ini", in / "res" / "Thumbs.db"}) {
        EXPECT_NE(run.out.find(text::explorerFileSkipped(skipped.string()) + "\n"),
                  std::string::npos)
            << run.out;
    }
    EXPECT_EQ(test::entriesOf(test::readFile(target)),
              (std::vector<std::pair<std::string, std::string>>{
                  {"a.txt", "a"}, {"res\\desktop.ini", "my own notes"}}));
    // verify warns of such entries in an image.
    test::writeFile(target, test::imageWithHeader(test::imageBody(
                                {{"a.txt", "a"}, {"desktop.ini", "[.ShellClassInfo]\r\n"}})));
    const test::CliRun verify = test::runCli({"verify", target});
    EXPECT_EQ(verify.status, kExitOk) << verify.out;
    EXPECT_NE(verify.out.find("desktop.ini: Explorer's own file, which repack leaves out"),
              std::string::npos)
        << verify.out;
}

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

TEST(RepackVerb, NewerFilesInOutHxfAreNamedBeforeTheEndAndInHxfIsPackedAsAsked) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "fw";
    fs::create_directories(folder / "in_hxf");
    fs::create_directories(folder / "out_hxf" / ".kept");
    test::writeFile(folder / "in_hxf" / "a", "yesterday");
    const auto yesterday = fs::last_write_time(folder / "in_hxf" / "a") - std::chrono::hours(24);
    fs::last_write_time(folder / "in_hxf" / "a", yesterday);
    test::writeFile(folder / "out_hxf" / "a", "today");
    test::writeFile(folder / "out_hxf" / "b", "today");
    test::writeFile(folder / "out_hxf" / "old", "older than in_hxf");
    fs::last_write_time(folder / "out_hxf" / "old", yesterday - std::chrono::hours(1));
    test::writeFile(folder / "out_hxf" / ".kept" / "x", "passed over, as repack passes it");
    const std::string target = (folder / "fw.hxf").string();
    const std::string out = (folder / "out_hxf").string();

    const test::CliRun run = test::runCli({"repack", target});

    EXPECT_EQ(run.status, kExitOk) << run.out;
    const std::string command =
        "hxfkit repack " + sys::shellWord(target) + " --from " + sys::shellWord(out);
    EXPECT_TRUE(run.out.ends_with(text::newerUnpackedNotPacked(2, command) + "\n" +
                                  std::string(text::kFileClosed) + "\n"))
        << run.out;
    EXPECT_EQ(test::entriesOf(test::readFile(target)),
              (std::vector<std::pair<std::string, std::string>>{{"a", "yesterday"}}));
    // Named with --from, or with in_hxf the newer, nothing is said.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"repack", target, "--from", (folder / "in_hxf").string()},
          std::vector<std::string>{"repack", target, "--from", out}}) {
        const test::CliRun named = test::runCli(args);
        EXPECT_EQ(named.out.find("out_hxf中有"), std::string::npos) << named.out;
    }
    test::writeFile(folder / "in_hxf" / "a", "edited after");
    EXPECT_EQ(test::runCli({"repack", target}).out.find("out_hxf中有"), std::string::npos);
}

}  // namespace
}  // namespace hxf
