// hxfkit-window.exe as a user starts it: with images on its command line it shows the window
// and unpacks each; the session's end closes it with exit status 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "WindowTexts.h"
#include "sys/windows/CommandLine.h"
#include "sys/windows/Win32.h"

namespace hxf::test {
namespace {

// The first two tests start real executables and judge them from outside: by windows found through
// the process id, by text fetched with window messages, by files on disk and by exit codes.
// CreateProcessW gives the id, waitUntil polls mainWindowOf until a window belongs to it, and
// childText is then read until the log shows the finished unpacks. The session-end messages are
// sent after those waits, and an exit code is read after the wait on the process handle. The last
// test starts nothing and reads the window program's resources.
struct WindowSearch {
    DWORD pid;
    HWND found;
};

// EnumWindows calls this for each top-level window until it returns FALSE. The class is compared
// as well as the owner, because a process can own further top-level windows.
BOOL CALLBACK findMainWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // GetClassNameW cuts a longer name to 31 characters and a null, which still cannot equal the
    // six characters of TForm1.
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (owner == search->pid && std::wstring(name) == L"TForm1") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The main window of process `pid`, or null while it has none.
HWND mainWindowOf(DWORD pid) {
    WindowSearch search{pid, nullptr};
    ::EnumWindows(findMainWindow, reinterpret_cast<LPARAM>(&search));
    // The result of EnumWindows says nothing here: it is also FALSE when the callback stopped at a
    // match. A null handle is the sign that no window matched.
    return search.found;
}

// The text of `window`'s first child of class `className`, asked across processes.
std::string childText(HWND window, const wchar_t* className) {
    const HWND child = ::FindWindowExW(window, nullptr, className, nullptr);
    // A control that does not exist yet reads as empty text, so a caller that polls simply tries
    // again.
    if (child == nullptr) {
        return {};
    }
    // WM_GETTEXT counts the terminating null in the size, so at most 65535 characters arrive. The
    // system copies this message's buffer between processes; GetWindowTextW cannot read a control
    // of another process.
    std::wstring text(65536, L'\0');
    const LRESULT length =
        ::SendMessageW(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return sys::win::utf8(text);
}

std::string captionOf(HWND window) {
    wchar_t text[128] = {};
    ::GetWindowTextW(window, text, 128);
    return sys::win::utf8(text);
}

// Waits until `done` holds; a long guard against a hang, not a measure of time.
bool waitUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        // The deadline is looked at after done() has failed, so the condition is tested at least
        // once, and once more after the last sleep.
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(WindowProgram, UnpacksTheImagesOnItsCommandLineAndEndsWith0AtTheSessionsEnd) {
    TempDir dir;
    std::filesystem::create_directories(pathOf(dir / "one"));
    std::filesystem::create_directories(pathOf(dir / "two"));
    writeFile(dir / "one/fw.hxf", imageWithHeader(imageBody({{"a.bin", "1"}})));
    writeFile(dir / "two/fw.hxf", imageWithHeader(imageBody({{"b.bin", "2"}})));
    const std::string program = sys::win::utf8(sys::win::systemPath(HXFKIT_WINDOW_BINARY));
    // CreateProcessW may write into the command line it is given, so this must be a modifiable
    // buffer and not a constant string.
    std::wstring commandLine =
        sys::win::commandLineOf({program, dir / "one/fw.hxf", dir / "two/fw.hxf"});
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(sys::win::systemPath(HXFKIT_WINDOW_BINARY).c_str(),
                                 commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process))
        << ::GetLastError();
    ::CloseHandle(process.hThread);

    HWND window = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (window = mainWindowOf(process.dwProcessId)) != nullptr; }));
    EXPECT_EQ(captionOf(window), texts::kCaption);
    // Reads the whole log again on each poll and counts the finished unpacks. With matches at 0
    // and 40, the search resumes at 1, finds 40, resumes at 41 and ends with a count of 2.
    const auto unpacked = [&] {
        const std::string log = childText(window, L"RichEdit50W");
        std::size_t count = 0;
        for (std::size_t at = 0; (at = log.find("解包完成", at)) != std::string::npos; ++at) {
            ++count;
        }
        return count == 2;
    };
    EXPECT_TRUE(waitUntil(unpacked));
    EXPECT_EQ(readFile(dir / "one/out_hxf/a.bin"), "1");
    EXPECT_EQ(readFile(dir / "two/out_hxf/b.bin"), "2");

    // A nonzero reply means the window agrees to the session's end. The messages go to this window
    // alone, so the real session goes on.
    EXPECT_NE(::SendMessageW(window, WM_QUERYENDSESSION, 0, 0), 0);
    ::SendMessageW(window, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
    // Starting from 1 keeps a failed GetExitCodeProcess from looking like exit status 0.
    DWORD status = 1;
    EXPECT_TRUE(::GetExitCodeProcess(process.hProcess, &status));
    EXPECT_EQ(status, 0u);
    ::CloseHandle(process.hProcess);
}

// Starts `argv` and waits for its end; its exit code.
DWORD runToItsEnd(const std::vector<std::string>& argv) {
    std::wstring commandLine = sys::win::commandLineOf(argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(sys::win::systemPath(argv[0]).c_str(), commandLine.data(), nullptr,
                          nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
        // The failure is recorded here and 1 is returned, so a caller that expects 0 fails as
        // well.
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << ::GetLastError();
        return 1;
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, 120000);
    // If the wait runs out after two minutes, the process is still running and the status becomes
    // STILL_ACTIVE (259), which is not 0 either.
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return status;
}

TEST(WindowProgram, NoLibraryPlantedBesideTheProgramsRuns) {
    TempDir dir;
    const std::filesystem::path folder = pathOf(dir / "programs");
    std::filesystem::create_directories(folder);
    // The programs are copied because Windows looks for libraries in the folder of the executable,
    // and the planted ones must lie in that folder.
    for (const char* program : {HXFKIT_WINDOW_BINARY, HXFKIT_BINARY, REELFORGE_BINARY}) {
        std::filesystem::copy_file(program, folder / std::filesystem::path(program).filename());
    }
    // The names the programs and the system's libraries load while they run.
    const char* const names[] = {"msftedit.dll", "riched20.dll",      "uxtheme.dll",
                                 "dwmapi.dll",   "windowscodecs.dll", "version.dll"};
    for (const char* name : names) {
        std::filesystem::copy_file(PLANTED_LIBRARY, folder / name);
    }
    std::filesystem::create_directories(pathOf(dir / "fw"));
    writeFile(dir / "fw/fw.hxf", imageWithHeader(imageBody({{"a.bin", "1"}})));

    const std::string window = (folder / "hxfkit-window.exe").string();
    std::wstring commandLine = sys::win::commandLineOf({window, dir / "fw/fw.hxf"});
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(sys::win::systemPath(window).c_str(), commandLine.data(), nullptr,
                                 nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        << ::GetLastError();
    ::CloseHandle(process.hThread);
    HWND shown = nullptr;
    // The wait also ends when the process does, so a program that fails at its start is reported
    // at once and not after two minutes.
    EXPECT_TRUE(waitUntil([&] {
        return (shown = mainWindowOf(process.dwProcessId)) != nullptr ||
               ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
    }));
    ASSERT_NE(shown, nullptr) << "the window program ended without a window";
    EXPECT_TRUE(waitUntil(
        [&] { return childText(shown, L"RichEdit50W").find("解包完成") != std::string::npos; }));
    ::SendMessageW(shown, WM_QUERYENDSESSION, 0, 0);
    ::SendMessageW(shown, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
    ::CloseHandle(process.hProcess);

    EXPECT_EQ(runToItsEnd({(folder / "hxfkit.exe").string(), "--version"}), 0u);
    EXPECT_EQ(runToItsEnd({(folder / "reelforge.exe").string(), "--version"}), 0u);
    for (const char* name : names) {
        // A file such as version.dll.ran beside the programs is taken as the sign that the planted
        // copy was loaded and ran.
        EXPECT_FALSE(std::filesystem::exists(folder / (std::string(name) + ".ran")))
            << "the planted " << name << " ran";
    }
}

TEST(WindowProgram, CarriesTheIconItsWindowAndExplorerShow) {
    // Loaded as a data file, the program is mapped for its resources and none of its code runs.
    const HMODULE program = ::LoadLibraryExW(sys::win::systemPath(HXFKIT_WINDOW_BINARY).c_str(),
                                             nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(::FindResourceW(program, L"MAINICON", MAKEINTRESOURCEW(14)),
              nullptr)  // RT_GROUP_ICON
        << "no icon group MAINICON";
    ::FreeLibrary(program);
}

}  // namespace
}  // namespace hxf::test
