// reelforge's policy on top of the atomic replacement, which common/tests checks itself.
#include "SaveFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EInOutError.h"
#include "Interruption.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kNew{'n', 'e', 'w'};
const Bytes kOld{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};

// Makes new files hidden named files for one test, as on a file system without unnamed files.
class ScopedNamedFiles {
public:
    // The switch is static and holds for every SaveFile in the process. The destructor turns it
    // off even when a test leaves early, but it does not restore an earlier value, so these
    // objects must not be nested.
    explicit ScopedNamedFiles(bool namedOnly) { SaveFile::useNamedFilesOnly(namedOnly); }
    ~ScopedNamedFiles() { SaveFile::useNamedFilesOnly(false); }
};

TEST(SaveFile, AStopRequestEndsTheWriteAndLeavesNothing) {
    // Both ways of making the new file must clean up: a hidden named file has to be deleted,
    // whereas an unnamed one has no directory entry.
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named files only" : "unnamed files");
        const ScopedNamedFiles scoped(namedOnly);
        test::TempDir dir;
        try {
            SaveFile file(dir.file("out.ani"));
            file.write(kNew.data(), kNew.size());
            // The first write has already succeeded, so it is the second one that must notice the
            // request and throw.
            requestStop(SIGTERM);
            file.write(kNew.data(), kNew.size());
            ADD_FAILURE() << "the write went on";
        } catch (const Stopped& stopped) {
            EXPECT_EQ(stopped.signal(), SIGTERM);
        }
        // The request outlives the exception and would stop the first write of the next pass.
        clearStop();
        EXPECT_TRUE(dir.names().empty());
    }
}

TEST(SaveFile, RefusesPathsThatCannotBeCreatedNamingThePath) {
    test::TempDir dir;
    test::writeBytes(dir.file("plain"), kOld);
    struct Case {
        std::string path;
        int error;
        std::string reason;
    };
    // The second path is the existing test folder itself.
    const Case cases[] = {
        {dir.file("missing/out.ani"), ENOENT, "No such file or directory"},
        {test::utf8Of(dir.path()), EISDIR, "Is a directory"},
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

TEST(EInOutError, NamesUnknownErrorsByNumber) {
    EXPECT_EQ(EInOutError::reason(ENOSPC), "No space left on device");
    // A number without a known text still gives a usable message.
    EXPECT_EQ(EInOutError::reason(9999), "I/O error 9999");
    EXPECT_STREQ(EInOutError(EFBIG, "a.ani").what(), "a.ani: File too large");
}

}  // namespace
}  // namespace reelforge
