// The running program's own path, the user's home folder and the local time stamp, from the
// wide calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <string>

#include "sys/Clock.h"
#include "sys/RunningProgram.h"
#include "sys/windows/Win32.h"

namespace sys {
namespace {

// Checks the system layer's program path, home folder and local time stamp against direct Win32
// calls. Paths arrive as UTF-8 and pass through win::systemPath before a wide call sees them.
TEST(ProgramAndClockWindows, TheProgramsPathIsItsOwnFile) {
    const std::string path = runningProgramPath();
    EXPECT_TRUE(path.ends_with("common_tests.exe")) << path;
    const DWORD attributes = ::GetFileAttributesW(win::systemPath(path).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(ProgramAndClockWindows, TheHomeFolderIsTheUsersProfileFolder) {
    const std::string home = homeFolder();
    const DWORD attributes = ::GetFileAttributesW(win::systemPath(home).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without this stop a missing folder would pass
    // the directory check below.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << home;
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << home;
    wchar_t profile[32768];
    const DWORD length = ::GetEnvironmentVariableW(L"USERPROFILE", profile, 32768);
    ASSERT_GT(length, 0u);
    // On success the length leaves out the terminator, so the string is built from exactly that
    // many units.
    EXPECT_EQ(home, win::utf8(std::wstring(profile, length)));
}

TEST(ProgramAndClockWindows, TheTimeStampIsTheLocalDateAndTime) {
    // The clock is read on both sides of the stamp, so a year that turns in between still passes.
    SYSTEMTIME before{};
    ::GetLocalTime(&before);
    const std::string stamp = localTimeStamp();
    // Eight digits, '-' at index 8 and six digits make 15.
    ASSERT_EQ(stamp.size(), 15u) << stamp;
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        EXPECT_TRUE(i == 8 ? stamp[i] == '-' : std::isdigit(static_cast<unsigned char>(stamp[i])))
            << stamp;
    }
    SYSTEMTIME after{};
    ::GetLocalTime(&after);
    const int year = std::stoi(stamp.substr(0, 4));
    EXPECT_TRUE(year == before.wYear || year == after.wYear) << stamp;
}

}  // namespace
}  // namespace sys
