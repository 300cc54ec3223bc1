// reelforge's saving where Linux sets the scene or has its own answer: a file its user may
// not write, and a file on the way to the output (Windows finds no such path: ENOENT).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "EInOutError.h"
#include "SaveFile.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kOld{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};

TEST(SaveFileLinux, RefusesAFileItMayNotWrite) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file; the refusal needs an ordinary user";
    }
    test::TempDir dir;
    test::writeBytes(dir.file("locked.ani"), kOld);
    ASSERT_EQ(::chmod(dir.file("locked.ani").c_str(), 0444), 0);
    EXPECT_THROW(SaveFile file(dir.file("locked.ani")), EInOutError);
    EXPECT_EQ(test::readBytes(dir.file("locked.ani")), kOld);
}

TEST(SaveFileLinux, AFileOnTheWayIsNotAFolder) {
    test::TempDir dir;
    test::writeBytes(dir.file("plain"), kOld);
    const std::string path = dir.file("plain/out.ani");
    try {
        SaveFile file(path);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.error(), ENOTDIR);
        EXPECT_EQ(error.path(), path);
        EXPECT_EQ(std::string(error.what()), path + ": Not a directory");
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"plain"});
}

}  // namespace
}  // namespace reelforge
