/*
 * Runs the extract verb in this process and checks which files it writes, what it prints and its
 * status. A name that is not found goes to the error stream, while files, counts and trouble with
 * the image or the folder go to standard output. Files land in out_hxf beside the image unless -C
 * names another folder. A run can write files and still fail, because of a missing name or of
 * bytes after the end marker.
 */
#include <gtest/gtest.h>

#include <cstring>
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
    // The name a is stored twice with different data, and the fourth name is 中.txt in GBK, which
    // the command line below gives in UTF-8.
    test::writeFile(image, imageWithHeader(imageBody({{"a", "1"},
                                                      {"sub\\b", "2"},
                                                      {"sub\\c", "3"},
                                                      {"\xD6\xD0.txt", "gbk"},
                                                      {"a", "later"}})));
    // Missing names stand between good ones, to show that they stop nothing and are reported in
    // the order given.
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
    // At least one name is needed; leaving it out does not mean every entry.
    EXPECT_EQ(runCli({"extract", image}).status, kExitUsage);
}

TEST(ExtractVerb, AnEditedFileIsKeptAndTheLinesSaySo) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, imageWithHeader(imageBody({{"\xCF\xB5\xCD\xB3\\\xC9\xE8\xD6\xC3.ini",
                                                       "音量=20"}})));  // 系统\设置.ini
    fs::create_directories(test::pathOf(dir / "out_hxf/系统"));
    // An earlier file with other content than the entry: it has to be moved aside, not lost.
    test::writeFile(dir / "out_hxf/系统/设置.ini", "音量=25");
    const test::CliRun run = runCli({"extract", image, "系统/设置.ini"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The folder inside .kept gets its name during the run, so the test reads it from disk and
    // builds the expected path from it.
    const std::vector<std::string> stamps = common::test::namesIn(dir.path() / "out_hxf/.kept");
    // Has to stop the test on failure, since stamps[0] is read below.
    ASSERT_EQ(stamps.size(), 1u);
    const std::string file = dir / "out_hxf/系统/设置.ini";
    const std::string kept = dir / ("out_hxf/.kept/" + stamps[0] + "/系统/设置.ini");
    EXPECT_EQ(run.out, file + "\n修改过的文件已另存:" + file + "->" + kept +
                           "\n共提取1个文件,另存1个修改过的文件\n");
    // The edited text is in the kept copy under the same relative path, and the entry's own data
    // has taken its place.
    EXPECT_EQ(test::readFile(kept), "音量=25");
    EXPECT_EQ(test::readFile(dir / "out_hxf/系统/设置.ini"), "音量=20");
}

TEST(ExtractVerb, EndsWithItsCountAndTellsOfTheEndOnlyWhenItIsNotClean) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string file = dir / "out_hxf/a";
    // The first image also holds b, which is not asked for, so the count is 1. The second row
    // writes its file as well, and fails only for what follows the marker.
    const struct {
        const char* what;
        std::string body;
        std::string out;
        int status;
    } cases[] = {
        {"clean", imageBody({{"a", "1"}, {"b", "2"}}), file + "\n共提取1个文件\n", kExitOk},
        // The end marker, then "junk" read as a name length: each is told, as unpack tells it.
        {"bytes after the end marker", imageBody({{"a", "1"}}) + "junk",
         file + "\n文件名长度不对\n文件名长度不对\n共提取1个文件\n", kExitFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is shared by the rows: the second run finds out_hxf/a with the same bytes,
        // and its expected text tells of no kept copy.
        test::writeFile(image, imageWithHeader(c.body));
        const test::CliRun run = runCli({"extract", image, "a"});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(ExtractVerb, NoNameInTheImageMakesNothingAndAFolderThatFailsIsNamed) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, imageWithHeader(imageBody({{"a", "1"}})));
    const test::CliRun none = runCli({"extract", image, "b", "c"});
    EXPECT_EQ(none.status, kExitFailed);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "hxfkit: no entry named b in " + image + "\nhxfkit: no entry named c in " +
                            image + "\n");
    // The folder is not made when there is nothing to put in it.
    EXPECT_FALSE(fs::exists(dir.path() / "out_hxf"));

    // The entry is there, but its folder cannot be used: that is what the lines say.
    test::writeFile(dir.path() / "out_hxf", "a file where the folder should be");
    const test::CliRun blocked = runCli({"extract", image, "a"});
    EXPECT_EQ(blocked.status, kExitFailed);
    // The reason is the system's own text for ENOTDIR, taken from strerror so that the test does
    // not depend on its wording.
    EXPECT_EQ(blocked.out, "输出文件夹无法使用,未写入任何文件:" + dir / "out_hxf" + ":" +
                               std::strerror(ENOTDIR) + "\n");
    EXPECT_EQ(blocked.err.find("no entry named"), std::string::npos) << blocked.err;
}

}  // namespace
}  // namespace hxf
