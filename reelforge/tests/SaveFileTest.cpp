#include "SaveFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "EInOutError.h"
#include "Interruption.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const Bytes kNew{'n', 'e', 'w'};
const Bytes kOld{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};

void writeAndCommit(const std::string& path, const Bytes& bytes) {
    SaveFile file(path);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Sets the umask for one test and puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

TEST(SaveFile, CommitPutsTheFileInPlaceAndLeavesNothingElse) {
    test::TempDir dir;
    writeAndCommit(dir.file("out.ani"), kNew);
    EXPECT_EQ(test::readBytes(dir.file("out.ani")), kNew);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.ani"});
}

// Makes new files hidden named files for one test, as on a file system without unnamed files.
class ScopedNamedFiles {
public:
    explicit ScopedNamedFiles(bool namedOnly) { SaveFile::useNamedFilesOnly(namedOnly); }
    ~ScopedNamedFiles() { SaveFile::useNamedFilesOnly(false); }
};

TEST(SaveFile, TheNewFileHasNoNameUntilCommit) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        const ScopedNamedFiles scoped(namedOnly);
        test::TempDir dir;
        test::writeBytes(dir.file("old.ani"), kOld);
        {
            SaveFile fresh(dir.file("new.ani"));
            SaveFile replacing(dir.file("old.ani"));
            fresh.write(kNew.data(), kNew.size());
            replacing.write(kNew.data(), kNew.size());
            const std::vector<std::string> names = dir.names();
            if (namedOnly) {
                ASSERT_EQ(names.size(), 3u);
                EXPECT_TRUE(names[0].starts_with(".new.ani.")) << names[0];
                EXPECT_TRUE(names[1].starts_with(".old.ani.")) << names[1];
                EXPECT_EQ(fs::path(fresh.temporaryPath()).parent_path(), dir.path());
            } else {
                EXPECT_EQ(names, std::vector<std::string>{"old.ani"});
                EXPECT_EQ(fresh.temporaryPath(), "");
            }
            fresh.commit();
            replacing.commit();
        }
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"new.ani", "old.ani"}));
        EXPECT_EQ(test::readBytes(dir.file("new.ani")), kNew);
        EXPECT_EQ(test::readBytes(dir.file("old.ani")), kNew);
    }
}

TEST(SaveFile, WithoutCommitNothingRemainsAndTheOldFileIsKept) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        const ScopedNamedFiles scoped(namedOnly);
        test::TempDir dir;
        test::writeBytes(dir.file("old.ani"), kOld);
        {
            SaveFile fresh(dir.file("new.ani"));
            SaveFile replacing(dir.file("old.ani"));
            fresh.write(kNew.data(), kNew.size());
            replacing.write(kNew.data(), kNew.size());
        }
        EXPECT_EQ(dir.names(), std::vector<std::string>{"old.ani"});
        EXPECT_EQ(test::readBytes(dir.file("old.ani")), kOld);
    }
}

TEST(SaveFile, AStopRequestEndsTheWriteAndLeavesNothing) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        const ScopedNamedFiles scoped(namedOnly);
        test::TempDir dir;
        try {
            SaveFile file(dir.file("out.ani"));
            file.write(kNew.data(), kNew.size());
            requestStop(SIGTERM);
            file.write(kNew.data(), kNew.size());
            ADD_FAILURE() << "the write went on";
        } catch (const Stopped& stopped) {
            EXPECT_EQ(stopped.signal(), SIGTERM);
        }
        clearStop();
        EXPECT_TRUE(dir.names().empty());
    }
}

TEST(SaveFile, ReplacesAnExistingFileKeepingItsPermissions) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        const ScopedNamedFiles scoped(namedOnly);
        test::TempDir dir;
        test::writeBytes(dir.file("out.ani"), kOld);
        ASSERT_EQ(::chmod(dir.file("out.ani").c_str(), 0604), 0);
        writeAndCommit(dir.file("out.ani"), kNew);
        EXPECT_EQ(test::readBytes(dir.file("out.ani")), kNew);
        EXPECT_EQ(permissionsOf(dir.file("out.ani")), 0604u);
    }
}

TEST(SaveFile, NewFileGetsThePermissionsTheUmaskAllows) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        const ScopedNamedFiles scoped(namedOnly);
        test::TempDir dir;
        for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
            SCOPED_TRACE(mask);
            const ScopedUmask umask(mask);
            const std::string path = dir.file("out" + std::to_string(mask) + ".ani");
            writeAndCommit(path, kNew);
            EXPECT_EQ(permissionsOf(path), 0666u & ~mask);
        }
    }
}

TEST(SaveFile, WritesThroughASymbolicLink) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "real");
    test::writeBytes(dir.path() / "real" / "target.ani", kOld);
    fs::create_symlink("real/target.ani", dir.path() / "link.ani");
    // A link to a file that does not exist yet: the file is made where it points.
    fs::create_symlink("real/later.ani", dir.path() / "dangling.ani");

    writeAndCommit(dir.file("link.ani"), kNew);
    writeAndCommit(dir.file("dangling.ani"), kNew);

    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.ani"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.ani"));
    EXPECT_EQ(test::readBytes(dir.path() / "real" / "target.ani"), kNew);
    EXPECT_EQ(test::readBytes(dir.path() / "real" / "later.ani"), kNew);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"dangling.ani", "link.ani", "real"}));
}

TEST(SaveFile, RefusesPathsThatCannotBeCreatedNamingThePath) {
    test::TempDir dir;
    test::writeBytes(dir.file("plain"), kOld);
    struct Case {
        std::string path;
        int error;
        std::string reason;
    };
    const Case cases[] = {
        {dir.file("missing/out.ani"), ENOENT, "No such file or directory"},
        {dir.path().string(), EISDIR, "Is a directory"},
        {dir.file("plain/out.ani"), ENOTDIR, "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            SaveFile file(c.path);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.error(), c.error);
            EXPECT_EQ(error.path(), c.path);
            EXPECT_EQ(std::string(error.what()), c.path + ": " + c.reason);
        }
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"plain"});
}

TEST(SaveFile, RefusesAFileItMayNotWrite) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file; the refusal needs an ordinary user";
    }
    test::TempDir dir;
    test::writeBytes(dir.file("locked.ani"), kOld);
    ASSERT_EQ(::chmod(dir.file("locked.ani").c_str(), 0444), 0);
    EXPECT_THROW(SaveFile file(dir.file("locked.ani")), EInOutError);
    EXPECT_EQ(test::readBytes(dir.file("locked.ani")), kOld);
}

TEST(SaveFile, KeepsTheTemporaryNameWithinTheNameLimit) {
    test::TempDir dir;
    const std::string longName = std::string(250, 'a') + ".ani";
    writeAndCommit(dir.file(longName), kNew);
    EXPECT_EQ(test::readBytes(dir.file(longName)), kNew);
}

TEST(SaveFile, WritesAPipeDirectlyAndLeavesItAPipe) {
    test::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    std::thread reader([&] { received = test::readBytes(fifo); });
    writeAndCommit(fifo, kNew);
    reader.join();
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"fifo"});
}

TEST(EInOutError, NamesUnknownErrorsByNumber) {
    EXPECT_EQ(EInOutError::reason(ENOSPC), "No space left on device");
    EXPECT_EQ(EInOutError::reason(9999), "I/O error 9999");
    EXPECT_STREQ(EInOutError(EFBIG, "a.ani").what(), "a.ani: File too large");
}

}  // namespace
}  // namespace reelforge
