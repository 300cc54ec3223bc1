#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <filesystem>
#include <streambuf>

#include "CliOutput.h"
#include "CliRun.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {
namespace {

// Standard output on a full disk: every write fails, as on /dev/full.
class FullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

struct FailedRun {
    int status;
    std::string err;
};

FailedRun runWithFullOutput(const std::vector<std::string>& args) {
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    const int status = runCommandLine(args, out, err);
    return {status, err.str()};
}

TEST(ScriptableOutput, EveryVerbFailsWhenItsOutputCannotBeWritten) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"a", "xyz"}})));
    std::filesystem::create_directory(dir / "in_hxf");
    test::writeFile(dir / "in_hxf/b", "hello");
    const std::vector<std::vector<std::string>> runs = {
        {"list", image},   {"list", "--json", image},   {"verify", image},
        {"unpack", image}, {"repack", dir / "new.hxf"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front() + " " + args[1]);
        // Each of them exits 0 when its output can be written.
        EXPECT_EQ(test::runCli(args).status, kExitOk);
        std::filesystem::remove(dir / "new.hxf");
        const FailedRun run = runWithFullOutput(args);
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.err.rfind("hxfkit: standard output could not be written", 0), 0u) << run.err;
    }
    // A repack stopped by its output leaves no image behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "new.hxf"));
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
        const FailedRun run = runWithFullOutput(args);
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
         "replace, add, remove and diff. To "
         "unpack an image: hxfkit unpack foo, or in the window: hxfkit --window foo\n"},
        {{"fw.hxf"},
         "hxfkit: unknown verb \"fw.hxf\"; the verbs are unpack, repack, list, verify, extract, "
         "replace, add, remove and diff. To "
         "unpack an image: hxfkit unpack fw.hxf, or in the window: hxfkit --window fw.hxf\n"},
        // The hint is a command to copy: a path with a space or a quote is quoted for the shell.
        {{"X3固件 V2.31.hxf"},
         "hxfkit: unknown verb \"X3固件 V2.31.hxf\"; the verbs are unpack, repack, list, verify, "
         "extract, replace, add, remove and diff. To unpack an image: hxfkit unpack " +
             kQuoted + ", or in the window: hxfkit --window " + kQuoted + "\n"},
        {{"lst", "fw.hxf"},
         "hxfkit: unknown verb \"lst\"; the verbs are unpack, repack, list, verify, extract, "
         "replace, add, remove and diff\n"},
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
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["end"]["kind"], "readFailed");
    EXPECT_EQ(json["error"], "cannot read " + dir.path().string() + ": Is a directory");
    EXPECT_TRUE(json["entries"].empty());
}

// diff keeps exit status 1 for "the images differ", so a failed output is 2, as for cmp.
TEST(ScriptableOutput, DiffExitsWith2WhenItsOutputCannotBeWritten) {
    test::TempDir dir;
    test::writeFile(dir / "1.hxf", test::imageWithHeader(test::imageBody({{"a", "1"}})));
    test::writeFile(dir / "2.hxf", test::imageWithHeader(test::imageBody({{"a", "2"}})));
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"diff", dir / "1.hxf", dir / "2.hxf"};
        if (json) {
            args.insert(args.begin() + 1, "--json");
        }
        SCOPED_TRACE(json ? "json" : "text");
        EXPECT_EQ(test::runCli(args).status, 1);
        const FailedRun run = runWithFullOutput(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("hxfkit: standard output could not be written", 0), 0u) << run.err;
    }
}

}  // namespace
}  // namespace hxf
