#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CliRun.h"
#include "SystemReasons.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {
namespace {

using test::CliRun;
using test::runCli;

TEST(UnpackVerb, LinesOldestFirstAndTheExitStatus) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"a", "1"}, {"b", "2"}})));
    const CliRun good = runCli({"unpack", image});
    EXPECT_EQ(good.status, kExitOk);
    EXPECT_EQ(good.out, dir / "out_hxf/a" + "\n" + dir / "out_hxf/b" +
                            "\n文件名长度不对\n共写入2个文件\n解包完成\n");
    EXPECT_EQ(good.err, "");

    // The whole image would be 79 bytes: a header of 64, an entry of 11 and an end marker of 4.
    // Cutting at 70 keeps the entry's name length (4), its name (1) and the space (1), so the
    // image ends just before the data length.
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"a", "1"}})).substr(0, 70));
    EXPECT_EQ(runCli({"unpack", image}).status, kExitFailed);
}

// The first run meets an edited a, which is moved aside before the image's a is written, and a
// file old that belongs to no entry, which is counted. Neither changes the exit status. The second
// run unpacks into the image's own folder, where the entry fw.hxf would land on the image being
// read; that entry is skipped and the status becomes kExitFailed.
TEST(UnpackVerb, AnEditIsKeptAndLeftOverFilesAreCounted) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string out = dir / "out_hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"a", "1"}, {"b", "2"}})));
    std::filesystem::create_directories(out);
    test::writeFile(out + "/a", "edited");
    test::writeFile(out + "/old", "from another image");
    // Unpacked into its own folder as well: the image is never written over.
    test::writeFile(
        image, test::imageWithHeader(test::imageBody({{"a", "1"}, {"b", "2"}, {"fw.hxf", "3"}})));
    const CliRun run = runCli({"unpack", image, "-C", out});
    EXPECT_EQ(run.status, kExitOk) << "a kept file and left-over files change nothing";
    const CliRun self = runCli({"unpack", image, "-C", dir.path().string()});
    EXPECT_EQ(self.status, kExitFailed);
    EXPECT_NE(self.out.find("不覆盖映像本身,已跳过:" + image + "\n"), std::string::npos)
        << self.out;
    EXPECT_NE(self.out.find("\n共写入2个文件,跳过1个\n解包完成\n"), std::string::npos) << self.out;

    // The folder name under .kept is not known in advance, so it is read from the disk. The second
    // run wrote to another folder and added nothing here; at(0) throws if no copy was kept.
    const std::string stamp = common::test::namesIn(dir.path() / "out_hxf/.kept").at(0);
    const auto in = [&dir](const std::string& name) { return dir / ("out_hxf/" + name); };
    // The count of left-over files is 1, for old: the copy kept under .kept is not included.
    EXPECT_EQ(run.out, in("a") + "\n修改过的文件已另存:" + in("a") + "->" +
                           in(".kept/" + stamp + "/a") + "\n" + in("b") + "\n" + in("fw.hxf") +
                           "\n文件名长度不对\n" + "输出文件夹中有1个文件不在映像中:" + out + "\n" +
                           "共写入3个文件,另存1个修改过的文件\n解包完成\n");
}

TEST(UnpackVerb, AnImageThatCannotBeOpened) {
    test::TempDir dir;
    const CliRun missing = runCli({"unpack", dir / "missing.hxf"});
    EXPECT_EQ(missing.status, kExitFailed);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("文件打开的失败\n"), std::string::npos);
    EXPECT_NE(missing.err.find(dir / "missing.hxf"), std::string::npos);
    EXPECT_NE(missing.err.find(test::missingFileReason()), std::string::npos);
}

// No image is created here, so the usage status has to come from the arguments: no verb, no image,
// two images, and a verb that does not exist.
TEST(UnpackVerb, UsageHelpAndVersion) {
    EXPECT_EQ(runCli({}).status, kExitUsage);
    EXPECT_EQ(runCli({"unpack"}).status, kExitUsage);
    EXPECT_EQ(runCli({"unpack", "a.hxf", "b.hxf"}).status, kExitUsage);
    EXPECT_EQ(runCli({"explode", "a.hxf"}).status, kExitUsage);
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("unpack"), std::string::npos);
    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.status, kExitOk);
    EXPECT_EQ(version.out.rfind("hxfkit ", 0), 0u);
}

}  // namespace
}  // namespace hxf
