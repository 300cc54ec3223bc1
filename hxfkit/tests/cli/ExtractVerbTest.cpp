#include <gtest/gtest.h>

#include <filesystem>

#include "CliRun.h"
#include "TestSupport.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;
using test::imageBody;
using test::imageWithHeader;
using test::runCli;

TEST(ExtractVerb, WritesOnlyTheNamedEntriesAndNamesTheMissingOnes) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, imageWithHeader(imageBody({{"a", "1"},
                                                      {"sub\\b", "2"},
                                                      {"sub\\c", "3"},
                                                      {"\xD6\xD0.txt", "gbk"},
                                                      {"a", "later"}})));
    const test::CliRun run = runCli({"extract", image, "a", "nope", "sub\\b", "中.txt", "x/y"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(test::listFiles(dir.path() / "out_hxf"),
              (std::vector<std::string>{"a", "sub/b", "中.txt"}));
    EXPECT_EQ(test::readFile(dir.path() / "out_hxf/a"), "later");  // as unpack leaves it
    EXPECT_EQ(run.err, "hxfkit: no entry named nope in " + image +
                           "\nhxfkit: no entry named x/y in " + image + "\n");

    const test::CliRun all = runCli({"extract", image, "sub/c", "-C", dir / "chosen"});
    EXPECT_EQ(all.status, kExitOk) << all.err;
    EXPECT_EQ(test::listFiles(dir.path() / "chosen"), (std::vector<std::string>{"sub/c"}));
    EXPECT_EQ(runCli({"extract", image}).status, kExitUsage);
}

TEST(ExtractVerb, AChosenFolderMayBeALinkButNoLinkBelowItIsFollowed) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, imageWithHeader(imageBody({{"a", "1"}, {"sub\\b", "2"}})));
    fs::create_directories(dir.path() / "real");
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "real/sub");

    const test::CliRun run = runCli({"extract", image, "a", "sub/b", "-C", dir / "link"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(test::readFile(dir.path() / "real/a"), "1");
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
    EXPECT_NE(run.out.find("路径中有符号链接,已跳过:"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace hxf
