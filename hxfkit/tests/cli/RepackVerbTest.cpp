#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "CommandLine.h"
#include "TestSupport.h"

namespace hxf {
namespace {

TEST(RepackVerb, LinesOldestFirstAndTheExitStatus) {
    test::TempDir dir;
    const std::string target = dir / "fw.hxf";
    std::filesystem::create_directory(dir.path() / "in_hxf");
    test::writeFile(dir.path() / "in_hxf" / "a", "xyz");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCommandLine({"repack", target}, out, err), kExitOk);
    EXPECT_EQ(out.str(),
              "Adding" + target + "打包\nAddinga打包\n打包结束,开始计算校验和.\n文件关闭\n");
    EXPECT_EQ(test::readFile(target), test::imageWithHeader(test::imageBody({{"a", "xyz"}})));

    ASSERT_EQ(::mkfifo((dir.path() / "in_hxf" / "pipe").c_str(), 0666), 0);
    EXPECT_EQ(runCommandLine({"repack", target}, out, err), kExitFailed);
    EXPECT_EQ(runCommandLine({"repack"}, out, err), kExitUsage);
}

}  // namespace
}  // namespace hxf
