// What only a POSIX system has: permission bits, owners, the umask, symbolic links, FIFOs,
// devices under /dev and the C library's own wording of an error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AtomicFileFixture.h"
#include "TempFolder.h"
#include "sys/AtomicFile.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using common::test::readBytes;
using common::test::TempDir;
using common::test::writeBytes;
using namespace sys::test;

// The mask drops the file type and keeps the set-ID and sticky bits beside the usual nine. stat
// follows symbolic links, so a link reports its target's bits. If stat fails, the test is marked
// failed and the zeroed struct gives 0.
mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Sets the umask for one test and puts the old one back.
class ScopedUmask {
public:
    // umask returns the old mask while setting the new one, so one call does both. The mask
    // belongs to the whole process, so other threads see the change until the destructor runs.
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Makes new files hidden named files for one test, as on a file system without unnamed files.
class ScopedNamedFiles {
public:
    // The switch is static and applies to each AtomicFile made afterwards. The destructor sets it
    // to false instead of restoring an earlier value, so these scopes must not be nested.
    explicit ScopedNamedFiles(bool namedOnly) { AtomicFile::useNamedFilesOnly(namedOnly); }
    ~ScopedNamedFiles() { AtomicFile::useNamedFilesOnly(false); }
};

TEST(AtomicFile, ReplacesAnExistingFileKeepingItsPermissions) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        const ScopedNamedFiles scoped(namedOnly);
        TempDir dir;
        writeBytes(dir.file("out.ani"), kOld);
        // 0604 is not what a usual umask gives a new file (022 gives 0644), so finding it after
        // the commit shows that the bits were taken from the old file.
        ASSERT_EQ(::chmod(dir.file("out.ani").c_str(), 0604), 0);
        writeAndCommit(dir.file("out.ani"), kNew);
        EXPECT_EQ(readBytes(dir.file("out.ani")), kNew);
        EXPECT_EQ(permissionsOf(dir.file("out.ani")), 0604u);
    }
}

TEST(AtomicFile, RootKeepsTheOwnerAndGroupOfTheFileItReplaces) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: only root may give a file to another owner";
    }
    // Another user's file that only its owner may read and write.
    constexpr uid_t kOwner = 4321;
    // chown takes bare numbers, so no such user or group has to exist on the machine.
    constexpr gid_t kGroup = 8765;
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        const ScopedNamedFiles scoped(namedOnly);
        for (const mode_t mode : {mode_t{0600}, mode_t{06750}}) {
            SCOPED_TRACE(mode);
            TempDir dir;
            const std::string path = dir.file("fw.hxf");
            writeBytes(path, kOld);
            ASSERT_EQ(::chown(path.c_str(), kOwner, kGroup), 0);
            // The mode is set after the owner because chown may clear the set-ID bits, and 06750
            // would then be lost before the file is even replaced.
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            writeAndCommit(path, kNew, kLocked);
            struct stat info {};
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, kOwner);
            EXPECT_EQ(info.st_gid, kGroup);
            EXPECT_EQ(info.st_mode & 07777, mode);  // set-ID bits too
            EXPECT_EQ(readBytes(path), kNew);
        }
    }
}

TEST(AtomicFile, NewFileGetsThePermissionsTheUmaskAllows) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        const ScopedNamedFiles scoped(namedOnly);
        TempDir dir;
        for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
            SCOPED_TRACE(mask);
            const ScopedUmask umask(mask);
            // to_string writes the mask in decimal, so 022 gives "out18.ani". Each mask needs a
            // name of its own, since an existing file would pass on its permissions instead.
            const std::string path = dir.file("out" + std::to_string(mask) + ".ani");
            writeAndCommit(path, kNew);
            // With 022 this is 0644, with 027 it is 0640 and with 077 it is 0600.
            EXPECT_EQ(permissionsOf(path), 0666u & ~mask);
        }
    }
}

TEST(AtomicFile, WritesThroughASymbolicLink) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    writeBytes(dir.path() / "real" / "target.ani", kOld);
    // A relative target is resolved from the folder that holds the link, not from the current
    // directory.
    fs::create_symlink("real/target.ani", dir.path() / "link.ani");
    // A link to a file that does not exist yet: the file is made where it points.
    fs::create_symlink("real/later.ani", dir.path() / "dangling.ani");

    writeAndCommit(dir.file("link.ani"), kNew);
    writeAndCommit(dir.file("dangling.ani"), kNew, kLocked);

    // Both links must still be links: a rename onto the link's own name would have put a regular
    // file there and left the target as it was.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.ani"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.ani"));
    EXPECT_EQ(readBytes(dir.path() / "real" / "target.ani"), kNew);
    EXPECT_EQ(readBytes(dir.path() / "real" / "later.ani"), kNew);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"dangling.ani", "link.ani", "real"}));
}

TEST(AtomicFile, WritesAPipeDirectlyAndLeavesItAPipe) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    // Opening a FIFO for writing normally waits for a reader, so the reader runs in its own
    // thread. It reads until the writing end is closed, and join makes its result visible here
    // before received is compared.
    std::thread reader([&] { received = readBytes(fifo); });
    writeAndCommit(fifo, kNew);
    reader.join();
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"fifo"});
}

TEST(AtomicFile, WhatIsNoRegularFileIsRefusedUnopenedWhenTheCallerSaysSo) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);  // opening it would hang
    fs::create_directory(dir.path() / "folder");
    const std::pair<std::string, FileKind> cases[] = {
        {dir.file("fifo"), FileKind::Fifo},
        {dir.file("folder"), FileKind::Folder},
        {"/dev/null", FileKind::Device},
    };
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        // The constructor itself must throw, before any byte is written. Just NotRegularTarget is
        // caught, so any other exception fails the test.
        try {
            AtomicFile file(path, kLocked);
            ADD_FAILURE() << "not refused";
        } catch (const AtomicFile::NotRegularTarget& refused) {
            EXPECT_EQ(refused.kind(), kind);
            // The text of this exception is the bare path, not a full sentence as in the other
            // errors.
            EXPECT_EQ(refused.what(), path);
        }
    }
    // WriteDirectly lets FIFOs and devices through, but a folder cannot be opened for writing, so
    // it ends in an ordinary Error with EISDIR.
    try {
        AtomicFile file(dir.file("folder"), kDirectly);
        ADD_FAILURE() << "a folder was written";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), EISDIR);
        EXPECT_EQ(error.path(), dir.file("folder"));
    }
    // The refused attempts left no temporary file behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"fifo", "folder"}));
}

TEST(AtomicFile, ErrorsNameTheTargetAndWhatWasTried) {
    TempDir dir;
    writeBytes(dir.file("plain"), kOld);
    struct Case {
        std::string path;
        AtomicFile::Options options;
        int error;
        std::string what;
    };
    // Each case stops at a different step. With the folder lock, a missing folder fails when the
    // folder is opened; without it, the failure comes when the new file is created. A plain file
    // in the place of a folder already fails when the target is examined.
    const Case cases[] = {
        {dir.file("missing/out.hxf"), kLocked, ENOENT,
         "cannot open the folder of " + dir.file("missing/out.hxf") +
             ": No such file or directory"},
        {dir.file("missing/out.ani"), kDirectly, ENOENT,
         "cannot create a new file beside " + dir.file("missing/out.ani") +
             ": No such file or directory"},
        {dir.file("plain/out.ani"), kDirectly, ENOTDIR,
         "cannot examine " + dir.file("plain/out.ani") + ": Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            AtomicFile file(c.path, c.options);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.error(), c.error);
            // The path is the one the caller gave, even where the step that failed concerned the
            // folder or the new file.
            EXPECT_EQ(error.path(), c.path);
            EXPECT_EQ(std::string(error.what()), c.what);
        }
    }
}

}  // namespace
}  // namespace sys
