/*
 * Checks what a caller of AtomicFile can rely on: new content appears under the target's name at
 * commit, and without a commit the old file stays as it was. Tests that depend on how the new file
 * is held run with unnamed files and again with hidden named ones, chosen through a process-wide
 * switch. Each works in a TempDir of its own and compares the folder's whole listing, so a
 * leftover temporary file shows up as an extra name.
 */
#include "sys/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFileFixture.h"
#include "SystemTraits.h"
#include "TempFolder.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using common::test::readBytes;
using common::test::TempDir;
using common::test::writeBytes;
using namespace sys::test;

// Makes new files hidden named files for one test, as on a file system without unnamed files.
class ScopedNamedFiles {
public:
    // The destructor always returns the switch to false, whatever it was before, so one scope must
    // end before the next begins.
    explicit ScopedNamedFiles(bool namedOnly) { AtomicFile::useNamedFilesOnly(namedOnly); }
    ~ScopedNamedFiles() { AtomicFile::useNamedFilesOnly(false); }
};

TEST(AtomicFile, CommitPutsTheFileInPlaceAndLeavesNothingElse) {
    for (const AtomicFile::Options& options : {kDirectly, kLocked}) {
        TempDir dir;
        writeAndCommit(dir.file("out.ani"), kNew, options);
        EXPECT_EQ(readBytes(dir.file("out.ani")), kNew);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"out.ani"});
    }
}

TEST(AtomicFile, TheNewFileHasNoNameUntilCommit) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        if (!namedOnly && !common::test::systemHasUnnamedFiles()) {
            continue;  // every new file is a named one here
        }
        const ScopedNamedFiles scoped(namedOnly);
        TempDir dir;
        writeBytes(dir.file("old.ani"), kOld);
        {
            AtomicFile fresh(dir.file("new.ani"), kDirectly);
            AtomicFile replacing(dir.file("old.ani"), kDirectly);
            fresh.file().writeAll(kNew.data(), kNew.size());
            replacing.file().writeAll(kNew.data(), kNew.size());
            // Listed while both files are written but not committed, which is the state under
            // test.
            const std::vector<std::string> names = dir.names();
            if (namedOnly) {
                // Two temporary files and old.ani; new.ani is not there yet. The checks by index
                // rely on the listing being sorted, with '.' before the letters and ".new" before
                // ".old".
                ASSERT_EQ(names.size(), 3u);
                EXPECT_TRUE(names[0].starts_with(".new.ani.")) << names[0];
                EXPECT_TRUE(names[1].starts_with(".old.ani.")) << names[1];
                EXPECT_EQ(fs::path(fresh.temporaryPath()).parent_path(), dir.path());
            } else {
                EXPECT_EQ(names, std::vector<std::string>{"old.ani"});
                // An unnamed file has no path, which is reported as an empty string.
                EXPECT_EQ(fresh.temporaryPath(), "");
            }
            fresh.commit();
            replacing.commit();
        }
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"new.ani", "old.ani"}));
        EXPECT_EQ(readBytes(dir.file("new.ani")), kNew);
        EXPECT_EQ(readBytes(dir.file("old.ani")), kNew);
    }
}

TEST(AtomicFile, WithoutCommitNothingRemainsAndTheOldFileIsKept) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        if (!namedOnly && !common::test::systemHasUnnamedFiles()) {
            continue;  // every new file is a named one here
        }
        const ScopedNamedFiles scoped(namedOnly);
        TempDir dir;
        writeBytes(dir.file("old.ani"), kOld);
        {
            // Neither file is committed, so leaving the block makes their destructors do the
            // cleaning up.
            AtomicFile fresh(dir.file("new.ani"), kDirectly);
            AtomicFile replacing(dir.file("old.ani"), kDirectly);
            fresh.file().writeAll(kNew.data(), kNew.size());
            replacing.file().writeAll(kNew.data(), kNew.size());
        }
        {
            AtomicFile discarded(dir.file("old.ani"), kLocked);
            discarded.file().writeAll(kNew.data(), kNew.size());
            // Here the file is given up explicitly, and the destructor still runs afterwards on
            // the discarded object.
            discarded.discard();
        }
        EXPECT_EQ(dir.names(), std::vector<std::string>{"old.ani"});
        EXPECT_EQ(readBytes(dir.file("old.ani")), kOld);
    }
}

TEST(AtomicFile, KeepsTheTemporaryNameWithinTheNameLimit) {
    for (const bool namedOnly : {false, true}) {
        const ScopedNamedFiles scoped(namedOnly);
        TempDir dir;
        // The name has 254 characters, and many file systems allow 255 bytes. A temporary name
        // made by adding a dot in front and a dot and suffix behind would pass that limit unless
        // it is shortened.
        const std::string longName = std::string(250, 'a') + ".ani";
        writeBytes(dir.file(longName), kOld);
        writeAndCommit(dir.file(longName), kNew);
        EXPECT_EQ(readBytes(dir.file(longName)), kNew);
    }
}

TEST(AtomicFile, ASecondLockedWriterInTheFolderFailsAtOnce) {
    TempDir dir;
    writeBytes(dir.file("a.hxf"), kOld);
    // Holds the folder's lock until the end of the test. The second writer names a different file,
    // so the refusal comes from the shared folder and not from a shared target.
    AtomicFile first(dir.file("a.hxf"), kLocked);
    EXPECT_THROW(AtomicFile(dir.file("b.hxf"), kLocked), AtomicFile::FolderInUse);
    // Without the lock, the folder is free to others.
    EXPECT_NO_THROW(AtomicFile(dir.file("b.hxf"), kDirectly));
}

}  // namespace
}  // namespace sys
