// What the Windows file handle does differently: the lock between jobs, devices by their
// reserved names, long paths and wide names.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "sys/File.h"
#include "sys/windows/Win32.h"

namespace sys {
namespace {

using Bytes = std::vector<std::uint8_t>;
using common::test::TempDir;
using common::test::writeBytes;

// A folder below `dir` whose path is longer than MAX_PATH, made with the long form.
std::string longFolderIn(const TempDir& dir) {
    std::string folder = dir.file("");
    for (int level = 0; level < 3; ++level) {
        folder += std::string(100, static_cast<char>('a' + level)) + "\\";
        EXPECT_TRUE(::CreateDirectoryW(win::systemPath(folder).c_str(), nullptr)) << folder;
    }
    EXPECT_GT(folder.size(), static_cast<std::size_t>(MAX_PATH));
    return folder;
}

TEST(FileWindows, ASecondJobsLockFailsAtOnceWhileReadersMayRead) {
    TempDir dir;
    writeBytes(dir.file("fw.hxf"), {'h', 'x', 'f'});
    File first = File::openRead(dir.file("fw.hxf"), Input::RegularOnly);
    File second = File::openRead(dir.file("fw.hxf"), Input::RegularOnly);
    ASSERT_TRUE(first.tryLockExclusive());
    EXPECT_FALSE(second.tryLockExclusive());
    // The lock lies beyond the data: both handles still read it.
    char bytes[3] = {};
    EXPECT_EQ(second.readAt(bytes, sizeof bytes, 0), 3u);
    EXPECT_EQ(std::string(bytes, 3), "hxf");
    first.close();
    EXPECT_TRUE(second.tryLockExclusive());
}

TEST(FileWindows, AFileOpenWithoutSharingRefusesASecondOpen) {
    TempDir dir;
    const std::string path = dir.file("held.bin");
    const HANDLE held = ::CreateFileW(win::systemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        File::openRead(path);
        ADD_FAILURE() << "opened a file held without sharing";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), EBUSY);
        EXPECT_EQ(error.path(), path);
    }
    ::CloseHandle(held);
    EXPECT_TRUE(File::openRead(path).isOpen());
}

TEST(FileWindows, DevicesByTheirReservedNamesAreNoRegularFiles) {
    for (const std::string path : {"NUL", "nul", "C:/NUL"}) {
        SCOPED_TRACE(path);
        try {
            File::openRead(path, Input::RegularOnly);
            ADD_FAILURE() << "a device was taken for a file";
        } catch (const NotRegularFile& refused) {
            EXPECT_EQ(refused.kind(), FileKind::Device);
            EXPECT_EQ(refused.error(), EINVAL);
        }
    }
    // The console is a device where there is one, and cannot be opened where there is none
    // (as under a test runner): either way no file is read.
    EXPECT_THROW(File::openRead("CON", Input::RegularOnly), Error);
    // As found, the null device reads as empty.
    File null = File::openRead("NUL");
    char byte = 0;
    EXPECT_EQ(null.read(&byte, 1), 0u);
}

TEST(FileWindows, PositionedReadsLeaveThePositionAlone) {
    TempDir dir;
    writeBytes(dir.file("data"), {'0', '1', '2', '3', '4', '5'});
    File file = File::openRead(dir.file("data"));
    char head[2] = {};
    ASSERT_EQ(file.read(head, 2), 2u);
    char tail[4] = {};
    EXPECT_EQ(file.readAt(tail, sizeof tail, 4), 2u);  // fewer only at the end
    EXPECT_EQ(std::string(tail, 2), "45");
    char next[2] = {};
    ASSERT_EQ(file.read(next, 2), 2u);
    EXPECT_EQ(std::string(next, 2), "23");
    EXPECT_EQ(file.size(), 6);
}

TEST(FileWindows, LongPathsAndChineseNamesAreRead) {
    TempDir dir;
    const std::string names[] = {longFolderIn(dir) + "fw.hxf", dir.file("固件/开机画面.ani")};
    ::CreateDirectoryW(win::systemPath(dir.file("固件")).c_str(), nullptr);
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        const HANDLE made = ::CreateFileW(win::systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(made, "abc", 3, &written, nullptr));
        ::CloseHandle(made);
        File file = File::openRead(path, Input::RegularOnly);
        EXPECT_EQ(file.size(), 3);
        EXPECT_EQ(file.id(), File::openRead(path).id());
    }
}

}  // namespace
}  // namespace sys
