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

// Gives each test a small disk of its own, mounted over the temporary folder, or skips the test
// where mounting is not possible.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        }
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=512k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
        // Set only once the mount has succeeded, since TearDown runs for skipped tests too and
        // must not unmount then.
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
    test::writeFile(image, test::imageWithHeader(test::imageBody(
                               {{"big", std::string(300'000, 'b')}, {"small", "s"}})));
    TExtract worker;
    // The log is attached and the file name set before Resume starts the job, so that no line is
    // lost.
    log.attach(worker);
    worker.FileName = image;
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    const std::string big = (dir.path() / "out_hxf" / "big").string();
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), text::writeFailed(big, std::strerror(ENOSPC))),
              lines.end());
    // The part of "big" that did fit must be removed again, which also frees the room for "small".
    EXPECT_FALSE(fs::exists(big));
    EXPECT_EQ(test::readFile(dir.path() / "out_hxf" / "small"), "s");
}

TEST_F(FullDisk, RepackKeepsTheOldImage) {
    fs::create_directory(dir.path() / "in_hxf");
    // With this input on a disk of 524,288 bytes, a second copy of the data inside a new image
    // cannot fit.
    test::writeFile(dir.path() / "in_hxf" / "big", std::string(300'000, 'b'));
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, "the old image");
    TPackage worker;
    log.attach(worker);
    worker.FileName = image;
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    EXPECT_EQ(log.lines().back(), text::imageWriteFailed(image, std::strerror(ENOSPC)));
    // The old contents survive only if the job leaves the existing image alone until the new one
    // is completely written.
    EXPECT_EQ(test::readFile(image), "the old image");
    EXPECT_EQ(test::listFiles(dir.path()), (std::vector<std::string>{"fw.hxf", "in_hxf/big"}));
}

}  // namespace
}  // namespace hxf
