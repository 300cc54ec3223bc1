// Paths longer than MAX_PATH, and the long "\\?\" form of a path: unpack and repack work
// below such a folder, and the names Windows cannot take are refused whichever form names
// the image.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "CliRun.h"
#include "CommandLine.h"
#include "TestSupport.h"
#include "hxf/names/StatusText.h"

namespace hxf {
namespace {

// The prefix makes Windows take the path as it stands, so it must be absolute, with backslashes
// and no dot parts.
std::wstring longForm(const std::wstring& path) {
    return L"\\\\?\\" + path;
}

std::string utf8(const std::wstring& text) {
    // The first call has no buffer and returns the size needed. The length is passed in, so no
    // terminating zero is counted. For an empty text both calls return 0 and the result is empty.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                          size, nullptr, nullptr);
    return result;
}

// The test's own files, through the wide calls (the C++ library stops at MAX_PATH).
void makeFolder(const std::wstring& path) {
    // Creates one level, so the parent must exist. A failed ASSERT leaves this helper but not the
    // test that called it.
    ASSERT_TRUE(::CreateDirectoryW(longForm(path).c_str(), nullptr)) << ::GetLastError();
}

void writeWide(const std::wstring& path, const std::string& bytes) {
    // CREATE_NEW fails if the file is already there, so a test cannot overwrite an earlier file
    // unnoticed.
    const HANDLE file = ::CreateFileW(longForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << ::GetLastError();
    DWORD written = 0;
    EXPECT_TRUE(
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ::CloseHandle(file);
}

std::string readWide(const std::wstring& path) {
    const HANDLE file = ::CreateFileW(longForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The error takes the place of the content, so the caller's comparison fails and prints
        // the reason.
        return "(cannot open: error " + std::to_string(::GetLastError()) + ")";
    }
    // Reads at most 4096 bytes in one call; a longer file would come back cut short.
    std::string bytes(4096, '\0');
    DWORD got = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    ::CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

TEST(LongPathsWindows, RepackAndUnpackBelowAFolderLongerThanMaxPath) {
    test::TempDir dir;
    std::wstring deep = dir.path().wstring();
    // Each step adds 71 characters, 284 in all, which passes MAX_PATH (260) whatever the temporary
    // folder's length. Each name stays below the 255 characters a single one may have.
    for (const wchar_t letter : {L'a', L'b', L'c', L'd'}) {
        deep += L"\\" + std::wstring(70, letter);
        makeFolder(deep);
    }
    ASSERT_GT(deep.size(), static_cast<std::size_t>(MAX_PATH));
    makeFolder(deep + L"\\in_hxf");
    makeFolder(deep + L"\\in_hxf\\\u56FA\u4EF6");
    writeWide(deep + L"\\in_hxf\\\u56FA\u4EF6\\boot.ani", "frames");

    // The path goes in without the prefix, so the program itself has to cope with its length.
    const std::string image = utf8(deep + L"\\fw.hxf");
    const test::CliRun repack = test::runCli({"repack", image});
    EXPECT_EQ(repack.status, kExitOk) << repack.out << repack.err;
    const test::CliRun unpack = test::runCli({"unpack", image});
    // Unpack reads the image that repack has just written, so the file's content and its Chinese
    // folder name make the full round trip.
    EXPECT_EQ(unpack.status, kExitOk) << unpack.out << unpack.err;
    EXPECT_EQ(readWide(deep + L"\\out_hxf\\\u56FA\u4EF6\\boot.ani"), "frames");
}

TEST(LongPathsWindows, TheLongFormOfTheImagesPathKeepsEveryRule) {
    test::TempDir dir;
    test::writeFile(
        dir / "fw.hxf",
        test::imageWithHeader(test::imageBody({{"nul.txt", "lost"}, {"ok.bin", "kept"}})));
    // Under this prefix Windows would create nul.txt as an ordinary file instead of taking it for
    // the device, so the refusal has to come from the program.
    const std::string image = "\\\\?\\" + test::utf8Of(dir.path() / "fw.hxf");
    const test::CliRun run = test::runCli({"unpack", image});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_NE(run.out.find(text::windowsNameRefused("nul.txt")), std::string::npos) << run.out;
    // The refused name makes the run fail but does not keep ok.bin from being written.
    EXPECT_EQ(test::listFiles(dir.path() / "out_hxf"), std::vector<std::string>{"ok.bin"});
    EXPECT_EQ(test::readFile(dir.path() / "out_hxf" / "ok.bin"), "kept");
}

}  // namespace
}  // namespace hxf
