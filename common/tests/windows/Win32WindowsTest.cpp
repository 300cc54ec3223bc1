// The Windows system layer's shared pieces: text between UTF-8 and UTF-16, paths for the wide
// calls, and the system's errors as error numbers.
#include "sys/windows/Win32.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace sys::win {
namespace {

TEST(Win32Test, TextRoundTripsBetweenUtf8AndUtf16) {
    // The emoji lies above U+FFFF: four bytes in UTF-8, a surrogate pair in UTF-16.
    const std::string texts[] = {"", "plain", "多媒体/开机画面",
                                 "emoji \xF0\x9F\x98\x80 outside the BMP"};
    for (const std::string& text : texts) {
        EXPECT_EQ(utf8(wide(text)), text);
    }
    // A round trip would also pass if both directions erred alike, so one of them is held to known
    // UTF-16 units.
    EXPECT_EQ(wide("固件"), std::wstring(L"\u56FA\u4EF6"));
}

TEST(Win32Test, PathsGetTheLongFormWithBackslashes) {
    EXPECT_EQ(systemPath("C:/fw/out_hxf/a.bin"), L"\\\\?\\C:\\fw\\out_hxf\\a.bin");
    EXPECT_EQ(systemPath("C:\\fw\\x\\..\\a.bin"), L"\\\\?\\C:\\fw\\a.bin");
    EXPECT_EQ(systemPath("\\\\server\\share\\a.bin"), L"\\\\?\\UNC\\server\\share\\a.bin");
    // A device keeps its own form: "\\?\C:\NUL" would name a file.
    EXPECT_EQ(systemPath("NUL"), L"\\\\.\\NUL");
    EXPECT_EQ(systemPath("\\\\.\\pipe\\p"), L"\\\\.\\pipe\\p");
    // A path that already has the prefix is left alone, even the dot at its end, which the usual
    // Win32 path rules would strip.
    EXPECT_EQ(systemPath("\\\\?\\C:\\as\\given."), L"\\\\?\\C:\\as\\given.");
    // A relative path is taken from the current folder.
    wchar_t current[MAX_PATH];
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, current), 0u);
    const std::wstring expected = L"\\\\?\\" + std::wstring(current) + L"\\rel\\a.bin";
    EXPECT_EQ(systemPath("rel/a.bin"), expected);
}

TEST(Win32Test, PathsLongerThanMaxPathKeepEveryCharacter) {
    const std::string part(100, 'p');
    // 314 characters in all, past MAX_PATH (260), while each part stays at 100 or fewer, within
    // what a file system takes for one name.
    const std::string path = "C:\\" + part + "\\" + part + "\\" + part + "\\file.bin";
    const std::wstring result = systemPath(path);
    EXPECT_EQ(result, L"\\\\?\\" + wide(path));
    EXPECT_GT(result.size(), static_cast<std::size_t>(MAX_PATH));
}

TEST(Win32Test, ErrorsCarryTheErrorNumberAndThePath) {
    // Several Windows errors share one error number, so callers can test for ENOENT or EPIPE
    // without knowing which code the system gave.
    const struct {
        DWORD windows;
        int posix;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT},
        {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_SHARING_VIOLATION, EBUSY},
        {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_ALREADY_EXISTS, EEXIST},
        {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
        {ERROR_DIRECTORY, ENOTDIR},
        {ERROR_CRC, EIO},
        {ERROR_BROKEN_PIPE, EPIPE},
        {ERROR_NO_DATA, EPIPE},
        {ERROR_PIPE_NOT_CONNECTED, EPIPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        const Error error = systemError(c.windows, "open", "C:\\a.bin");
        EXPECT_EQ(error.error(), c.posix);
        EXPECT_EQ(error.path(), "C:\\a.bin");
        EXPECT_FALSE(error.reason().empty());
        // The reason is compared with the error's own, not with a fixed text, since the system's
        // wording may depend on its language.
        EXPECT_EQ(std::string(error.what()), "cannot open C:\\a.bin: " + error.reason());
    }
}

TEST(Win32Test, TheLastErrorIsThrown) {
    ::SetLastError(ERROR_DISK_FULL);
    // The error is set right before the call because other system calls in between could overwrite
    // the thread's last error.
    try {
        throwLastError("write", "a.bin");
        FAIL() << "nothing thrown";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), ENOSPC);
        EXPECT_EQ(error.verb(), "write");
    }
}

}  // namespace
}  // namespace sys::win
