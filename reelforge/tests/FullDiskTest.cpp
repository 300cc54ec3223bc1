// A real full disk: a small tmpfs, mounted when the tests run as root.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "BmpFixture.h"
#include "ExitStatus.h"
#include "Program.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

TEST(FullDisk, TheRunFailsAndTheOldAnimationStays) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    }
    test::TempDir bitmaps;
    test::TempDir disk;
    // Room for the old file and a little more, not for a frame of 153,616 bytes.
    if (::mount("tmpfs", disk.path().c_str(), "tmpfs", 0, "size=128k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    const std::string bitmap = bitmaps.file("frame.bmp");
    test::writeBytes(bitmap, test::bmp24(test::patternPicture(320, 240)));
    const std::string out = disk.file("boot.ani");
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    test::writeBytes(out, old);

    std::ostringstream lines;
    const int status = runProgram({out, bitmap}, lines);
    const auto names = disk.names();
    const auto kept = test::readBytes(out);
    ::umount2(disk.path().c_str(), MNT_DETACH);

    EXPECT_EQ(status, kExitFailure);
    EXPECT_EQ(lines.str(), "EInOutError: " + out + ": No space left on device\n");
    EXPECT_EQ(kept, old);
    EXPECT_EQ(names, std::vector<std::string>{"boot.ani"});
}

}  // namespace
}  // namespace reelforge
