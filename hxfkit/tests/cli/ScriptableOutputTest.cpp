#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "CliOutput.h"
#include "CliRun.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {
namespace {

// Every verb, with an output that can be written and with one that cannot (a full disk). A
// verb that changed an image says so on its failure's line: the change stands.
TEST(ScriptableOutput, EveryVerbFailsWhenItsOutputCannotBeWritten) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string start = test::imageWithHeader(test::imageBody({{"a", "xyz"}, {"b", "2"}}));
    test::writeFile(dir / "other.hxf", test::imageWithHeader(test::imageBody({{"a", "1"}})));
    std::filesystem::create_directory(dir / "in_hxf");
    test::writeFile(dir / "in_hxf/b", "hello");
    test::writeFile(dir / "new", "hello");
    const std::string unwritten = "hxfkit: standard output could not be written";
    const std::string changedButUnwritten = ", but standard output could not be written\n";
    const struct {
        std::vector<std::string> args;
        int status;           // with an output that can be written
        int failedStatus;     // with a full one
        std::string err;      // the full one's line on standard error, or how it begins
        std::string written;  // the file an image is written to, if any
        bool stands;          // whether that image stays when the output fails
    } cases[] = {
        {{"list", image}, kExitOk, kExitFailed, unwritten, "", false},
        {{"list", "--json", image}, kExitOk, kExitFailed, unwritten, "", false},
        {{"verify", image}, kExitOk, kExitFailed, unwritten, "", false},
        {{"unpack", image}, kExitOk, kExitFailed, unwritten, "", false},
        {{"repack", dir / "new.hxf"}, kExitOk, kExitFailed, unwritten, dir / "new.hxf", false},
        {{"extract", image, "a", "-C", dir / "x"}, kExitOk, kExitFailed, unwritten, "", false},
        {{"replace", image, "a", dir / "new"},
         kExitOk,
         kExitFailed,
         "hxfkit: " + image + " was written (a: replaced)" + changedButUnwritten,
         image,
         true},
        {{"add", image, "c", dir / "new"},
         kExitOk,
         kExitFailed,
         "hxfkit: " + image + " was written (c: added)" + changedButUnwritten,
         image,
         true},
        {{"remove", image, "b", "-o", dir / "out.hxf"},
         kExitOk,
         kExitFailed,
         "hxfkit: " + dir / "out.hxf" + " was written (b: removed)" + changedButUnwritten,
         dir / "out.hxf",
         true},
        // diff keeps exit status 1 for "the images differ", so a failed output is 2, as for
        // cmp.
        {{"diff", image, dir / "other.hxf"}, 1, 2, unwritten, "", false},
        {{"diff", "--json", image, dir / "other.hxf"}, 1, 2, unwritten, "", false},
    };
    // What a run leaves is taken away before the next, so that each starts alike.
    const auto restart = [&] {
        test::writeFile(image, start);
        for (const char* made : {"new.hxf", "out.hxf", "out_hxf", "x"}) {
            std::filesystem::remove_all(dir / made);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        restart();
        EXPECT_EQ(test::runCli(c.args).status, c.status);
        const std::string written = c.written.empty() ? "" : test::readFile(c.written);
        restart();
        const test::CliRun run = test::runCliWithFullOutput(c.args);
        EXPECT_EQ(run.status, c.failedStatus);
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        if (c.stands) {
            // The change stands, as a run that could report it makes it.
            EXPECT_TRUE(written != start);
            EXPECT_TRUE(test::readFile(c.written) == written);
        } else {
            EXPECT_TRUE(test::readFile(image) == start);
            // A repack stopped by its output leaves no image behind.
            EXPECT_TRUE(c.written.empty() || !std::filesystem::exists(c.written));
        }
    }
}

TEST(ScriptableOutput, AFailedOutputIsToldInErrnosWordsOnEverySystem) {
    EXPECT_STREQ(OutputFailed(EPIPE).what(), "standard output could not be written: Broken pipe");
    EXPECT_STREQ(OutputFailed(ENOSPC).what(),
                 "standard output could not be written: No space left on device");
}

TEST(ScriptableOutput, HelpAndVersionFailWhenTheirTextCannotBeWritten) {
    const std::vector<std::vector<std::string>> runs = {
        {"--help"}, {"repack", "--help"}, {"unpack", "--help"}, {"--version"}};
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        const test::CliRun fine = test::runCli(args);
        EXPECT_EQ(fine.status, kExitOk);
        EXPECT_NE(fine.out, "");
        const test::CliRun run = test::runCliWithFullOutput(args);
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.err.rfind("hxfkit: standard output could not be written", 0), 0u) << run.err;
    }
}

TEST(ScriptableOutput, AnUnknownVerbNamesItself) {
#ifdef _WIN32
    const std::string kQuoted = "\"X3固件 V2.31.hxf\"";
#else
    const std::string kQuoted = "'X3固件 V2.31.hxf'";
#endif
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"foo"},
         "hxfkit: unknown verb \"foo\"; the verbs are unpack, repack, list, verify, extract, "
         "replace, add, remove, diff and open. To "
         "unpack an image: hxfkit unpack foo, or in the window: hxfkit --window foo\n"},
        {{"fw.hxf"},
         "hxfkit: unknown verb \"fw.hxf\"; the verbs are unpack, repack, list, verify, extract, "
         "replace, add, remove, diff and open. To "
         "unpack an image: hxfkit unpack fw.hxf, or in the window: hxfkit --window fw.hxf\n"},
        // The hint is a command to copy: a path with a space or a quote is quoted for the shell.
        {{"X3固件 V2.31.hxf"},
         "hxfkit: unknown verb \"X3固件 V2.31.hxf\"; the verbs are unpack, repack, list, verify, "
         "extract, replace, add, remove, diff and open. To unpack an image: hxfkit unpack " +
             kQuoted + ", or in the window: hxfkit --window " + kQuoted + "\n"},
        {{"lst", "fw.hxf"},
         "hxfkit: unknown verb \"lst\"; the verbs are unpack, repack, list, verify, extract, "
         "replace, add, remove, diff and open\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const test::CliRun run = test::runCli(c.args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err + "Run hxfkit --help for every verb, with examples.\n");
    }
}

TEST(ScriptableOutput, AJsonListingCutByAReadErrorIsStillADocument) {
    test::TempDir dir;
    // A folder opens for reading, but every read of it fails.
    const test::CliRun run = test::runCli({"list", "--json", dir.path().string()});
    EXPECT_EQ(run.status, kExitFailed);
    // parse throws on malformed JSON, which fails the test, so the listing has to close its
    // brackets even after the read error.
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["end"]["kind"], "readFailed");
    EXPECT_EQ(json["error"], "cannot read " + dir.path().string() + ": Is a directory");
    EXPECT_TRUE(json["entries"].empty());
}

}  // namespace
}  // namespace hxf
