// What only a POSIX system has: FIFOs, devices under /dev, symbolic links, and the C
// library's own wording of an error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "sys/AtomicFile.h"
#include "sys/File.h"
#include "sys/FileStatus.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using common::test::TempDir;
using common::test::writeBytes;

TEST(FilePosix, FifosAndDevicesAreOpenedOnlyAsTheInputPolicySays) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);  // no writer: a wait would hang
    struct Case {
        std::string path;
        Input input;
        std::optional<FileKind> refusedAs;  // nothing: opened
        std::string what;
    };
    // The first FIFO case passes just when the open returns without a writer, and /dev/null opens
    // even with WaitForWriter. The same two paths are then refused under RegularOnly, so the
    // policy alone makes the difference.
    const Case cases[] = {
        {dir.file("fifo"), Input::AsFound, std::nullopt, ""},
        {"/dev/null", Input::WaitForWriter, std::nullopt, ""},
        {dir.file("fifo"), Input::RegularOnly, FileKind::Fifo,
         "cannot open " + dir.file("fifo") + ": a FIFO, not a regular file"},
        {"/dev/null", Input::RegularOnly, FileKind::Device,
         "cannot open /dev/null: a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            const File file = File::openRead(c.path, c.input);
            EXPECT_FALSE(c.refusedAs) << "opened";
            EXPECT_TRUE(file.isOpen());
        } catch (const NotRegularFile& refused) {
            // An assertion, not an expectation: it leaves the test before the next line would
            // dereference an empty optional.
            ASSERT_TRUE(c.refusedAs) << refused.what();
            EXPECT_EQ(refused.kind(), *c.refusedAs);
            EXPECT_EQ(refused.what(), c.what);
            EXPECT_EQ(refused.error(), EINVAL);
        }
    }
}

TEST(FilePosix, TheReadSeamCountsACopyInTheKernelAsARead) {
    TempDir dir;
    writeBytes(dir.file("in"), {'a', 'b', 'c'});
    const File in = File::openRead(dir.file("in"));
    AtomicFile out(dir.file("out"), {});
    // Set once both files are open. The fault is tied to the input's path, so writing to the
    // output is not affected.
    File::failReadOf(dir.file("in"), 1, EIO);
    std::int64_t offset = 0;
    try {
        // copyFrom takes the offset by reference and moves it as it copies. The failure strikes
        // before any byte is copied, so the offset must still be 0 afterwards.
        out.file().copyFrom(in, offset, 3);
        ADD_FAILURE() << "the copy went on";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), EIO);
        EXPECT_EQ(error.verb(), "read");
        EXPECT_EQ(error.path(), dir.file("in"));
    }
    EXPECT_EQ(offset, 0);
    // The fault is static and outlives this test's files, so it is cleared before other tests
    // read.
    File::clearReadFault();
}

TEST(FilePosix, ErrorsGiveTheCLibrarysWording) {
    TempDir dir;
    try {
        File::openRead(dir.file("none"));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.reason(), "No such file or directory");
        // what() is the sentence "cannot", verb, path, and then the same text that reason() gives
        // alone.
        EXPECT_EQ(std::string(error.what()),
                  "cannot open " + dir.file("none") + ": No such file or directory");
    }
}

TEST(FilePosix, StatusTellsALinkFromWhatItPointsTo) {
    TempDir dir;
    writeBytes(dir.file("plain"), {'x'});
    fs::create_symlink("plain", dir.path() / "link");
    // NoFollow describes the link itself, while the default goes on to the target.
    EXPECT_EQ(statusOf(dir.file("link"), Links::NoFollow)->kind, FileKind::Link);
    EXPECT_EQ(statusOf(dir.file("link"))->kind, FileKind::Regular);
    // The identity reached through the link equals that of the opened target, so two paths to one
    // file can be recognised as the same.
    EXPECT_EQ(statusOf(dir.file("link"))->id, File::openRead(dir.file("plain")).id());
}

}  // namespace
}  // namespace sys
