/*
 * Checks what File opens, reads and writes, the errors it throws, and the kinds and ids that
 * statusOf reports. Each test builds its paths in a TempDir of its own. The last two tests use the
 * fault seams, which are static calls on File: a test arms a fault, meets the resulting Error,
 * then goes on with the same open file to show that it still works. An armed fault is held outside
 * the File objects, so it has to be spent or cleared before other reads or writes are expected to
 * succeed.
 */
#include "sys/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "sys/AtomicFile.h"
#include "sys/FileStatus.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using common::test::TempDir;
using common::test::utf8Of;
using common::test::writeBytes;

TEST(File, TheInputPolicyDecidesWhatMayBeOpened) {
    TempDir dir;
    writeBytes(dir.file("plain"), {'x', 'y'});
    fs::create_directory(dir.path() / "folder");
    struct Case {
        std::string path;
        Input input;
        std::optional<FileKind> refusedAs;  // nothing: opened
        std::string what;
    };
    const Case cases[] = {
        {dir.file("plain"), Input::RegularOnly, std::nullopt, ""},
        {dir.file("plain"), Input::WaitForWriter, std::nullopt, ""},
        {dir.file("folder"), Input::RegularOnly, FileKind::Folder,
         "cannot open " + dir.file("folder") + ": a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            // A row that should be refused but opens fails on the next check; a row that should
            // open but is refused fails at the start of the handler.
            const File file = File::openRead(c.path, c.input);
            EXPECT_FALSE(c.refusedAs) << "opened";
            EXPECT_TRUE(file.isOpen());
        } catch (const NotRegularFile& refused) {
            ASSERT_TRUE(c.refusedAs) << refused.what();
            EXPECT_EQ(refused.kind(), *c.refusedAs);
            EXPECT_EQ(refused.what(), c.what);
            EXPECT_EQ(refused.error(), *c.refusedAs == FileKind::Folder ? EISDIR : EINVAL);
        }
    }
    try {
        // Waiting for a writer does not let a folder through either: this policy also ends in
        // EISDIR.
        File::openRead(utf8Of(dir.path()), Input::WaitForWriter);
        ADD_FAILURE() << "a folder was opened to be read";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), EISDIR);
    }
}

TEST(File, ErrorsCarryTheVerbThePathAndTheReason) {
    TempDir dir;
    try {
        File::openRead(dir.file("none"));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), ENOENT);
        EXPECT_EQ(error.verb(), "open");
        EXPECT_EQ(error.path(), dir.file("none"));
        EXPECT_EQ(std::string(error.what()),
                  "cannot open " + dir.file("none") + ": " + error.reason());
    }
    EXPECT_EQ(Error::plainReason(ENOSPC), "No space left on device");
    // A code with no text of its own is reported by its number.
    EXPECT_EQ(Error::plainReason(9999), "I/O error 9999");
}

TEST(File, KindsAreNamedOnce) {
    const std::pair<FileKind, std::string> cases[] = {
        {FileKind::Regular, "a regular file"},   {FileKind::Folder, "a folder"},
        {FileKind::Link, "a symbolic link"},     {FileKind::Fifo, "a FIFO"},
        {FileKind::Device, "a device"},          {FileKind::Socket, "a socket"},
        {FileKind::Other, "not a regular file"},
    };
    for (const auto& [kind, name] : cases) {
        EXPECT_EQ(kindName(kind), name);
    }
    TempDir dir;
    writeBytes(dir.file("plain"), {'x'});
    EXPECT_EQ(statusOf(dir.file("plain"))->kind, FileKind::Regular);
    // The id must come out the same whether it is taken by path or from an open File.
    EXPECT_EQ(statusOf(dir.file("plain"))->id, File::openRead(dir.file("plain")).id());
    EXPECT_EQ(statusOf(utf8Of(dir.path()), Links::NoFollow)->kind, FileKind::Folder);
    EXPECT_FALSE(statusOf(dir.file("none")));
}

TEST(File, TheWriteSeamFailsWritesAfterTheGivenBytes) {
    TempDir dir;
    AtomicFile out(dir.file("out"), {});
    File& file = out.file();
    File::failWritesAfter(3);
    // These three bytes use up the allowance exactly, so the one-byte write after them is the
    // first to fail.
    file.writeAll("abc", 3);
    try {
        file.writeAll("d", 1);
        ADD_FAILURE() << "the write went on";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), ENOSPC);
        EXPECT_EQ(std::string(error.what()),
                  "cannot write " + dir.file("out") + ": No space left on device");
    }
    File::clearWriteFault();
    // The failed write left nothing in the file, so with the fault cleared this byte lands
    // straight after "abc".
    file.writeAll("d", 1);
    out.commit();
    EXPECT_EQ(common::test::readBytes(dir.file("out")),
              (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));
}

TEST(File, TheReadSeamFailsTheNthReadOfThatFileOnce) {
    TempDir dir;
    writeBytes(dir.file("in"), {'a', 'b', 'c', 'd'});
    writeBytes(dir.file("other"), {'x'});
    File in = File::openRead(dir.file("in"));
    File other = File::openRead(dir.file("other"));
    // Both read and readAt count: the first call reads 'a', the second reads 'd' at offset 3, and
    // the third, at offset 0, throws EIO.
    File::failReadOf(dir.file("in"), 3, EIO);
    char byte = 0;
    EXPECT_EQ(in.read(&byte, 1), 1u);
    EXPECT_EQ(other.read(&byte, 1), 1u) << "another file's reads do not count";
    EXPECT_EQ(in.readAt(&byte, 1, 3), 1u);
    EXPECT_EQ(byte, 'd');
    try {
        in.readAt(&byte, 1, 0);
        ADD_FAILURE() << "the third read went on";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), EIO);
        EXPECT_EQ(error.verb(), "read");
        EXPECT_EQ(error.path(), dir.file("in"));
    }
    EXPECT_EQ(in.read(&byte, 1), 1u) << "the fault is spent";
    // readAt leaves the read position alone, so this read carries on after the 'a' of the first
    // one.
    EXPECT_EQ(byte, 'b');

    File::failReadOf(dir.file("in"), 1, ENOSPC);
    // Cleared before it could fire, the fault does not touch the next read, which goes on to 'c'.
    File::clearReadFault();
    EXPECT_EQ(in.read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'c');
}

}  // namespace
}  // namespace sys
