// Run with LC_ALL=zh_CN.UTF-8 (CMakeLists.txt): the collation is the system locale's, which Qt
// reads once.
#include <gtest/gtest.h>

#include <QLocale>
#include <string>
#include <vector>

#include "pictures/FolderOrder.h"

namespace pictures {
namespace {

using Names = std::vector<std::string>;

TEST(FolderOrderInChinese, SortsChineseNamesByTheirPinyin) {
    ASSERT_EQ(QLocale::system().collation().name().toStdString(), "zh_CN");
    // hai, kuan, shu, xuan: not the order of their code points (宽 旋 海 竖).
    const Names pinyinOrder{"海边.png", "宽屏.png", "竖图.png", "旋转.png"};
    Names names{"宽屏.png", "旋转.png", "海边.png", "竖图.png"};
    sortAsFileManager(names);
    EXPECT_EQ(names, pinyinOrder);
}

TEST(FolderOrderInChinese, ComparesNumbersInChineseNamesByValue) {
    Names names{"第10张.png", "第2张.png", "第1张.png"};
    sortAsFileManager(names);
    EXPECT_EQ(names, (Names{"第1张.png", "第2张.png", "第10张.png"}));
}

}  // namespace
}  // namespace pictures
