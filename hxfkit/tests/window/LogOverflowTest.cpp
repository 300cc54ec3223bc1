// Where the log's lines go when the window's log is full: one new file of its own in the
// given folder, never over a file that is there, and a line that names it or says why not.
#include "LogOverflow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "sys/PathSyntax.h"

namespace hxf::test {
namespace {

TEST(LogOverflow, TakesANewFileOfItsOwnAndNamesIt) {
    TempDir dir;
    writeFile(dir / "hxfkit-log-20270103-120000.txt", "the user's own");
    std::string firstPath;
    {
        LogOverflow overflow(dir.path().string(), "20270103-120000");
        EXPECT_FALSE(overflow.active());
        const std::string notice = overflow.begin();
        ASSERT_TRUE(overflow.active()) << notice;
        firstPath = dir / "hxfkit-log-20270103-120000-2.txt";
        EXPECT_EQ(notice, "日志已满,其余的行写入:" + firstPath);
        overflow.write("解包完成");
        overflow.write("second line");
    }
    EXPECT_EQ(readFile(firstPath), "解包完成\nsecond line\n");
    EXPECT_EQ(readFile(dir / "hxfkit-log-20270103-120000.txt"), "the user's own");

    LogOverflow missing((dir / "none").c_str(), "20270103-120000");
    const std::string notice = missing.begin();
    EXPECT_FALSE(missing.active());
    EXPECT_EQ(notice.rfind("日志已满,其余的行无法写入文件:", 0), 0u) << notice;
    missing.write("dropped, without a word");
}

}  // namespace
}  // namespace hxf::test
