// What atomic replacement does differently on Windows: the new file is a hidden named file
// shared with no one, the folder lock is a sharing rule the system enforces, attributes
// carry over, and long and Chinese paths work.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "sys/AtomicFile.h"
#include "sys/RunningProgram.h"
#include "sys/windows/Win32.h"

namespace sys {
namespace {

using Bytes = std::vector<std::uint8_t>;
using common::test::pathOf;
using common::test::readBytes;
using common::test::TempDir;
using common::test::writeBytes;

// Both contents are three bytes long and differ at each position, so comparing them tells a
// replaced file from an untouched one where its size could not.
const Bytes kNew{'n', 'e', 'w'};
const Bytes kOld{'o', 'l', 'd'};

const AtomicFile::Options kDirectly{.notRegular = AtomicFile::NotRegular::WriteDirectly};
// Unlike kDirectly, these options refuse a target that is no regular file, and they hold the
// target's folder for as long as the AtomicFile lives.
const AtomicFile::Options kLocked{
    .notRegular = AtomicFile::NotRegular::Refuse, .lockFolder = true, .noun = "image"};

// A failed call gives INVALID_FILE_ATTRIBUTES, which has every bit set, so a check that a bit is
// clear also proves that the file is there.
DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(win::systemPath(path).c_str());
}

Bytes readWhole(const std::string& path) {
    File file = File::openRead(path, Input::RegularOnly);
    Bytes bytes(static_cast<std::size_t>(file.size()));
    // Shrinks the buffer to what was really read, so a short read shows up as missing bytes and
    // not as trailing zeros.
    bytes.resize(file.readAt(bytes.data(), bytes.size(), 0));
    return bytes;
}

// One whole job on `path`, which need not exist yet. Whatever the constructor, the write or the
// commit throws passes to the caller, and the tests for refused targets rely on that.
void writeAndCommit(const std::string& path, const Bytes& bytes,
                    const AtomicFile::Options& options = kDirectly) {
    AtomicFile file(path, options);
    file.file().writeAll(bytes.data(), bytes.size());
    file.commit();
}

TEST(AtomicFileWindows, TheNewFileIsHiddenAndHeldUntilCommit) {
    TempDir dir;
    writeBytes(dir.file("fw.hxf"), kOld);
    {
        // The inner block ends the job's life before the folder is listed, so the checks after it
        // see only what a finished job leaves behind.
        AtomicFile replacing(dir.file("fw.hxf"), kLocked);
        replacing.file().writeAll(kNew.data(), kNew.size());
        const std::string temporary = replacing.temporaryPath();
        // rfind with position 0 gives 0 only when the text starts with the prefix: the temporary
        // file lies in the target's own folder and is named ".fw.hxf." plus an ending.
        EXPECT_EQ(temporary.rfind(dir.file(".fw.hxf."), 0), 0u) << temporary;
        EXPECT_NE(attributesOf(temporary) & FILE_ATTRIBUTE_HIDDEN, 0u);
        try {
            File::openRead(temporary);
            ADD_FAILURE() << "the new file was shared";
        } catch (const Error& error) {
            // The sharing violation that Windows reports for the second open reaches callers as
            // EBUSY.
            EXPECT_EQ(error.error(), EBUSY);
        }
        replacing.commit();
    }
    EXPECT_EQ(readBytes(dir.file("fw.hxf")), kNew);
    EXPECT_EQ(attributesOf(dir.file("fw.hxf")) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"fw.hxf"});
}

// Set in a child this test program starts: the target the child writes.
constexpr wchar_t kChildTarget[] = L"COMMON_TEST_CHILD_TARGET";

// The target when this process is such a child; empty otherwise.
std::string childTarget() {
    std::wstring given(32768, L'\0');
    const DWORD length =
        ::GetEnvironmentVariableW(kChildTarget, given.data(), static_cast<DWORD>(given.size()));
    // The call gives the length without the terminator on success, 0 for an unset variable, and
    // the size needed when the buffer is too small. The last two both become an empty string,
    // which means "not a child".
    given.resize(length < given.size() ? length : 0);
    return win::utf8(given);
}

// Runs the one test `test` of this program in a child process that writes `target`; gives
// its exit status.
DWORD runChild(const std::string& test, const std::string& target) {
    // The child inherits this process's environment, so the variable is set here and removed again
    // right after the start. Left in place, it would make later tests in this process take
    // themselves for children.
    EXPECT_TRUE(::SetEnvironmentVariableW(kChildTarget, win::wide(target).c_str()));
    // The quotes keep a program path with spaces in one piece, and the filter makes the child
    // enter the same test body, where childTarget() sends it down the child's branch.
    // CreateProcessW may write into its command line, hence a string that can be modified.
    std::wstring command =
        L"\"" + win::wide(runningProgramPath()) + L"\" --gtest_filter=" + win::wide(test);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // Handle inheritance is off, so the child holds none of the parent's files and meets the
    // parent's locks only by opening the paths itself.
    const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                          nullptr, nullptr, &startup, &child);
    ::SetEnvironmentVariableW(kChildTarget, nullptr);
    if (!started) {
        ADD_FAILURE() << "the child did not start";
        // 0 is none of the statuses the callers expect (3, 5 and 6), so their own comparison fails
        // as well.
        return 0;
    }
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    return status;
}

// The body runs in two processes: the parent starts itself again through runChild and judges what
// the child left. TerminateProcess runs no destructors, so the temporary file must vanish without
// any cleanup by AtomicFile. Status 3 proves that the child got as far as the kill.
TEST(AtomicFileWindows, AKilledJobLeavesNoTemporaryFile) {
    if (const std::string target = childTarget(); !target.empty()) {
        // The child: killed halfway through writing, as Task Manager kills a program.
        AtomicFile replacing(target, kLocked);
        replacing.file().writeAll(kNew.data(), kNew.size());
        ::TerminateProcess(::GetCurrentProcess(), 3);
    }
    TempDir dir;
    writeBytes(dir.file("fw.hxf"), kOld);
    EXPECT_EQ(runChild("AtomicFileWindows.AKilledJobLeavesNoTemporaryFile", dir.file("fw.hxf")),
              3u);
    EXPECT_EQ(readBytes(dir.file("fw.hxf")), kOld);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"fw.hxf"});
}

TEST(AtomicFileWindows, AJobInAnotherProcessFailsAtOnce) {
    if (const std::string target = childTarget(); !target.empty()) {
        // The child: 5 when the folder was found in use, 6 when it was not.
        try {
            // Another kind of exception is not caught here, so the child then ends with neither 5
            // nor 6 and the parent's check fails.
            AtomicFile second(target, kLocked);
        } catch (const AtomicFile::FolderInUse&) {
            ::TerminateProcess(::GetCurrentProcess(), 5);
        }
        ::TerminateProcess(::GetCurrentProcess(), 6);
    }
    TempDir dir;
    writeBytes(dir.file("fw.hxf"), kOld);
    {
        // `first` has to live while the child runs. It is never committed; the end of the block
        // alone frees the folder, which the second child proves with status 6.
        AtomicFile first(dir.file("fw.hxf"), kLocked);
        EXPECT_EQ(runChild("AtomicFileWindows.AJobInAnotherProcessFailsAtOnce", dir.file("fw.hxf")),
                  5u);
    }
    EXPECT_EQ(runChild("AtomicFileWindows.AJobInAnotherProcessFailsAtOnce", dir.file("fw.hxf")),
              6u);
}

TEST(AtomicFileWindows, AFailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeBytes(dir.file("fw.hxf"), kOld);
    {
        AtomicFile replacing(dir.file("fw.hxf"), kLocked);
        // Set only after the new file is open. The limit of 2 is below kNew's three bytes, so the
        // write stops partway with the error of a full disk.
        File::failWritesAfter(2);
        try {
            replacing.file().writeAll(kNew.data(), kNew.size());
            ADD_FAILURE() << "the write went on";
        } catch (const Error& error) {
            EXPECT_EQ(error.error(), ENOSPC);
        }
        // The fault is set on the class and not on one file, so it would outlast this job and hit
        // later writes in the process.
        File::clearWriteFault();
    }
    EXPECT_EQ(readBytes(dir.file("fw.hxf")), kOld);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"fw.hxf"});
}

TEST(AtomicFileWindows, TheReplacementKeepsTheOldFilesAttributesAndSparesAReadOnlyOne) {
    TempDir dir;
    writeBytes(dir.file("hidden.ani"), kOld);
    writeBytes(dir.file("readonly.ani"), kOld);
    ASSERT_TRUE(::SetFileAttributesW(win::systemPath(dir.file("hidden.ani")).c_str(),
                                     FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(::SetFileAttributesW(win::systemPath(dir.file("readonly.ani")).c_str(),
                                     FILE_ATTRIBUTE_READONLY));
    writeAndCommit(dir.file("hidden.ani"), kNew);
    EXPECT_EQ(readBytes(dir.file("hidden.ani")), kNew);
    EXPECT_NE(attributesOf(dir.file("hidden.ani")) & FILE_ATTRIBUTE_HIDDEN, 0u);
    try {
        writeAndCommit(dir.file("readonly.ani"), kNew);
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const Error& error) {
        // The error names the target the caller gave, not the temporary file.
        EXPECT_EQ(error.error(), EACCES);
        EXPECT_EQ(error.path(), dir.file("readonly.ani"));
    }
    // Checked before the read-only attribute is taken off; Windows refuses a plain delete of a
    // read-only file, and TempDir has to remove this one.
    EXPECT_EQ(readBytes(dir.file("readonly.ani")), kOld);
    ::SetFileAttributesW(win::systemPath(dir.file("readonly.ani")).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"hidden.ani", "readonly.ani"}));
}

TEST(AtomicFileWindows, ASecondJobFailsAtOnceAndTheFolderStaysWhereItIs) {
    TempDir dir;
    const std::string folder = dir.file("fw");
    ASSERT_TRUE(::CreateDirectoryW(win::systemPath(folder).c_str(), nullptr));
    writeBytes(dir.file("fw/a.hxf"), kOld);
    {
        AtomicFile first(dir.file("fw/a.hxf"), kLocked);
        // The same target, spelt otherwise, and another file in the folder.
        EXPECT_THROW(AtomicFile(dir.file("fw\\A.HXF"), kLocked), AtomicFile::FolderInUse);
        // b.hxf does not exist: the lock covers the folder, so even a job for a new name in it is
        // turned away.
        EXPECT_THROW(AtomicFile(dir.file("fw/b.hxf"), kLocked), AtomicFile::FolderInUse);
        EXPECT_FALSE(::MoveFileExW(win::systemPath(folder).c_str(),
                                   win::systemPath(dir.file("moved")).c_str(), 0));
        // Reading the old image goes on.
        EXPECT_EQ(readWhole(dir.file("fw/a.hxf")), kOld);
    }
    // A job that holds the image (unpack) keeps a writer off it.
    File image = File::openRead(dir.file("fw/a.hxf"), Input::RegularOnly);
    // The first job is over and the folder is free, so the refusal that follows is InUse, for the
    // file itself, and not FolderInUse. The lock belongs to `image`, which must stay open until
    // then.
    ASSERT_TRUE(image.tryLockExclusive());
    EXPECT_THROW(AtomicFile(dir.file("fw/a.hxf"), kLocked), AtomicFile::InUse);
}

TEST(AtomicFileWindows, TheJobMayReadTheFileItReplaces) {
    TempDir dir;
    writeBytes(dir.file("fw.hxf"), kOld);
    AtomicFile replacing(dir.file("fw.hxf"), kLocked);
    {
        const File image = File::openRead(dir.file("fw.hxf"));
        char bytes[3] = {};
        EXPECT_EQ(image.readAt(bytes, sizeof bytes, 0), 3u);
        // Windows replaces no file that is open: the reader goes before the commit.
    }
    // Nothing reaches the target before the commit, so the reader above still found the three old
    // bytes although the job had begun.
    replacing.file().writeAll(kNew.data(), kNew.size());
    replacing.commit();
    EXPECT_EQ(readBytes(dir.file("fw.hxf")), kNew);
}

TEST(AtomicFileWindows, LongPathsAndChineseNamesAreMadeAndReplaced) {
    TempDir dir;
    std::string longFolder = dir.file("");
    // Three names of 100 characters, each with its separator, add 303 characters, more than
    // MAX_PATH (260), while each single name stays within the file system's limit of 255. Each
    // level is made before the next, as CreateDirectoryW makes no missing parents.
    for (int level = 0; level < 3; ++level) {
        longFolder += std::string(100, static_cast<char>('a' + level)) + "\\";
        ASSERT_TRUE(::CreateDirectoryW(win::systemPath(longFolder).c_str(), nullptr));
    }
    ASSERT_TRUE(::CreateDirectoryW(win::systemPath(dir.file("固件")).c_str(), nullptr));
    const std::string paths[] = {longFolder + "fw.hxf", dir.file("固件/开机画面.ani")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // The first pass makes the file where there was none and the second replaces it, so both
        // ways of committing are tried on each path.
        writeAndCommit(path, kOld, kLocked);
        EXPECT_EQ(readWhole(path), kOld);
        writeAndCommit(path, kNew, kLocked);
        EXPECT_EQ(readWhole(path), kNew);
    }
    EXPECT_GT(paths[0].size(), static_cast<std::size_t>(MAX_PATH));
    EXPECT_EQ(common::test::namesIn(pathOf(dir.file("固件"))),
              std::vector<std::string>{"开机画面.ani"});
}

TEST(AtomicFileWindows, DevicesAndFoldersAreNeverReplaced) {
    TempDir dir;
    ASSERT_TRUE(::CreateDirectoryW(win::systemPath(dir.file("folder")).c_str(), nullptr));
    const std::pair<std::string, FileKind> refused[] = {{"NUL", FileKind::Device},
                                                        {dir.file("folder"), FileKind::Folder}};
    for (const auto& [path, kind] : refused) {
        SCOPED_TRACE(path);
        try {
            AtomicFile file(path, kLocked);
            ADD_FAILURE() << "not refused";
        } catch (const AtomicFile::NotRegularTarget& error) {
            EXPECT_EQ(error.kind(), kind);
        }
    }
    // Under kDirectly a device is written in place, and the commit must succeed although there is
    // no file to replace.
    writeAndCommit("\\\\.\\NUL", kNew);  // the device's full form: written as it is
    // A plain name Windows turns into a device is refused: written, its data would go nowhere.
    EXPECT_THROW(AtomicFile("NUL", kDirectly), NamesDevice);
    // The reserved name counts even inside a folder and with an extension after it.
    EXPECT_THROW(AtomicFile(dir.file("aux.ani"), kDirectly), NamesDevice);
    try {
        AtomicFile file(dir.file("folder"), kDirectly);
        ADD_FAILURE() << "a folder was written";
    } catch (const Error& error) {
        // WriteDirectly lets devices through but not folders: these fail with an ordinary Error,
        // where kLocked gave NotRegularTarget.
        EXPECT_EQ(error.error(), EISDIR);
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"folder"});
}

TEST(AtomicFileWindows, ErrorsNameTheTargetAndWhatWasTried) {
    TempDir dir;
    const struct {
        AtomicFile::Options options;
        // The same missing folder is met at different steps: kLocked opens the folder first to
        // lock it, while kDirectly notices only when it creates the new file. The verb tells which
        // step failed.
        std::string verb;
    } cases[] = {{kLocked, "open the folder of"}, {kDirectly, "create a new file beside"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        try {
            AtomicFile file(dir.file("missing/out.hxf"), c.options);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.error(), ENOENT);
            EXPECT_EQ(error.verb(), c.verb);
            // The path is the target as the caller gave it, even though the step that failed
            // worked on the folder or on the temporary file.
            EXPECT_EQ(error.path(), dir.file("missing/out.hxf"));
        }
    }
}

}  // namespace
}  // namespace sys
