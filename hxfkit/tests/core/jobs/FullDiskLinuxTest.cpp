// A real full disk: a small tmpfs, mounted when the tests run as root.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "TestSupport.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/jobs/TPackage.h"
#include "hxf/names/StatusText.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;

// Mounts a small file system over the test's own temporary folder, so that running out of space is
// a real answer of the kernel. The folder object outlives TearDown, so the mount is gone before
// the folder is removed.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        }
        // 512 KiB, or 524,288 bytes, hold one file of 300,000 bytes but not two, which the unpack
        // and repack tests rely on.
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=512k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
        // TearDown also runs after a skipped SetUp, so it needs to know whether there is a mount
        // to undo.
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted) {
            ::umount2(dir.path().c_str(), MNT_DETACH);
        }
    }

    test::TempDir dir;
    test::RecordingFrontEnd log;

private:
    bool m_mounted = false;
};

TEST_F(FullDisk, UnpackReportsTheFullDiskAndLeavesNoPartialFile) {
    const std::string image = dir / "fw.hxf";
    // The image already takes over 300,000 bytes of the disk, so unpacking "big" beside it runs
    // out of room partway.
    test::writeFile(image, test::imageWithHeader(test::imageBody(
                               {{"big", std::string(300'000, 'b')}, {"small", "s"}})));
    TExtract worker;
    log.attach(worker);
    worker.FileName = image;
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    const std::string big = (dir.path() / "out_hxf" / "big").string();
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), text::writeFailed(big, std::strerror(ENOSPC))),
              lines.end());
    EXPECT_FALSE(fs::exists(big));
    // The entry after the failed one is still unpacked: one full-disk error does not end the job.
    EXPECT_EQ(test::readFile(dir.path() / "out_hxf" / "small"), "s");
}

TEST_F(FullDisk, AnEditThatCannotBeKeptForLackOfRoomStaysAsItWas) {
    // A file system of its own with no inode to spare: .kept cannot be made.
    const fs::path full = dir.path() / "full";
    fs::create_directories(full);
    // Three inodes are used up by the root folder, out_hxf and edited.txt. Creating .kept would
    // need a fourth and fails with ENOSPC, although there are bytes to spare.
    ASSERT_EQ(::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k,nr_inodes=3"), 0)
        << std::strerror(errno);
    fs::create_directories(full / "out_hxf");
    test::writeFile(full / "out_hxf/edited.txt", "the user's edit");
    // The image lies on the outer file system, as it would take an inode of the inner one.
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"edited.txt", "new"}})));
    TExtract worker;
    log.attach(worker);
    worker.FileName = image;
    worker.setOutputFolder((full / "out_hxf").string());
    worker.Resume();
    worker.WaitFor();
    // The results are read before the inner file system is detached; afterwards the path leads to
    // the empty folder beneath it.
    const std::string edited = test::readFile(full / "out_hxf/edited.txt");
    const bool keptFolder = fs::exists(full / "out_hxf/.kept");
    ::umount2(full.c_str(), MNT_DETACH);
    EXPECT_FALSE(worker.succeeded());
    EXPECT_EQ(edited, "the user's edit");
    EXPECT_FALSE(keptFolder);
    const std::string path = (full / "out_hxf/edited.txt").string();
    EXPECT_EQ(log.lines().at(0),
              text::cannotKeep(path, "cannot create " + (full / "out_hxf/.kept").string() + ": " +
                                         std::strerror(ENOSPC)));
}

TEST_F(FullDisk, RepackKeepsTheOldImage) {
    fs::create_directory(dir.path() / "in_hxf");
    test::writeFile(dir.path() / "in_hxf" / "big", std::string(300'000, 'b'));
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, "the old image");
    TPackage worker;
    log.attach(worker);
    worker.FileName = image;
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    // The input folder holds 300,000 bytes and the new image needs more than that again, so
    // writing it must fail.
    EXPECT_EQ(log.lines().back(), text::imageWriteFailed(image, std::strerror(ENOSPC)));
    EXPECT_EQ(test::readFile(image), "the old image");
    // The listing is compared in full so that a partly written new image left behind would be
    // noticed.
    EXPECT_EQ(test::listFiles(dir.path()), (std::vector<std::string>{"fw.hxf", "in_hxf/big"}));
}

}  // namespace
}  // namespace hxf
