#include <gtest/gtest.h>

#include <sstream>

#include "CommandLine.h"
#include "TestSupport.h"

namespace hxf {
namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun runCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(UnpackVerb, LinesOldestFirstAndTheExitStatus) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"a", "1"}, {"b", "2"}})));
    const CliRun good = runCli({"unpack", image});
    EXPECT_EQ(good.status, kExitOk);
    const std::string out = (dir.path() / "out_hxf").string();
    EXPECT_EQ(good.out, out + "/a\n" + out + "/b\n文件名长度不对\n解包完成\n");
    EXPECT_EQ(good.err, "");

    test::writeFile(image, test::imageWithHeader(test::imageBody({{"a", "1"}})).substr(0, 70));
    EXPECT_EQ(runCli({"unpack", image}).status, kExitFailed);
}

TEST(UnpackVerb, AnImageThatCannotBeOpened) {
    test::TempDir dir;
    const CliRun missing = runCli({"unpack", dir / "missing.hxf"});
    EXPECT_EQ(missing.status, kExitFailed);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("文件打开的失败\n"), std::string::npos);
    EXPECT_NE(missing.err.find(dir / "missing.hxf"), std::string::npos);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos);
}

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
