// hxfkit.exe without arguments or with --window starts hxfkit-window.exe beside itself, with
// its own path and the images, and returns at once.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "TestSupport.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;

// hxfkit.exe copied into DIR\bin, with or without a stand-in for its window beside it.
class CopiedHxfkit {
public:
    // Every copy gets a bin folder of its own in a fresh temporary folder, because hxfkit.exe
    // looks for the window program beside itself. It also keeps the mark files of one run
    // (release, done, arguments.txt) from being taken for those of the next.
    explicit CopiedHxfkit(bool withWindow) {
        fs::create_directories(test::pathOf(m_dir / "bin"));
        fs::copy_file(HXFKIT_BINARY, test::pathOf(hxfkit()));
        if (withWindow) {
            fs::copy_file(FAKE_WINDOW_BINARY, test::pathOf(window()));
        }
    }
    // TempDir's `/` gives the path with '\' between folders, so this text can be compared as it
    // stands with the paths the programs write.
    std::string hxfkit() const { return m_dir / "bin/hxfkit.exe"; }
    std::string window() const { return m_dir / "bin/hxfkit-window.exe"; }
    // An empty name gives the bin folder itself with a separator at its end; the folder case below
    // relies on that.
    std::string beside(const std::string& name) const { return m_dir / ("bin/" + name); }

private:
    test::TempDir m_dir;
};

// Only text ended by '\n' counts as a line: "a\n\nb\n" gives "a", "" and "b", while "a\nb" gives
// "a" alone, the unfinished rest being dropped.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// Waits until `path` exists; a long guard against a hang, not a measure of time.
bool waitFor(const std::string& path) {
    // The steady clock does not jump when the system's time is set, so the guard keeps its length.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(test::pathOf(path))) {
        // The deadline is looked at only after the file was found missing, so a file that is
        // already there gives true without any sleep.
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(WindowStart, HxfkitStartsTheWindowWithItsPathAndTheImagesAndReturnsAtOnce) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> images;
    };
    // No arguments and a lone --window must give the same start. In the third case everything
    // after --window is an image, even "--help". Its spaces, the quotation marks and the '\' at
    // the end of "C:\\x y\\" are what breaks when a Windows command line, a single string, is put
    // together with careless quoting.
    const Case cases[] = {
        {{}, {}},
        {{"--window"}, {}},
        {{"--window", "a.hxf", "--help", "b c.hxf", "名字.hxf", "say \"hi\".hxf", "C:\\x y\\"},
         {"a.hxf", "--help", "b c.hxf", "名字.hxf", "say \"hi\".hxf", "C:\\x y\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CopiedHxfkit copy(true);
        std::vector<std::string> argv{copy.hxfkit()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // The file "release" does not exist during this run, so the start must come back with the
        // window program still held up. Exit status 0 and two empty streams show that it did so
        // without complaint.
        const test::ProgramRun run = test::runProgram(argv);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "");

        // hxfkit.exe has returned: only now may the window go on.
        test::writeFile(copy.beside("release"), "");
        // "done" is awaited before arguments.txt is read, as the window program runs on its own
        // and may still be writing. Without the file the test stops here.
        ASSERT_TRUE(waitFor(copy.beside("done")));
        // The expected lines are the window program's own path, the path of the hxfkit.exe that
        // started it, the images in order, and "released" as the last one.
        std::vector<std::string> expected{copy.window(), copy.hxfkit()};
        expected.insert(expected.end(), c.images.begin(), c.images.end());
        expected.push_back("released");
        EXPECT_EQ(linesOf(test::readFile(copy.beside("arguments.txt"))), expected);
    }
}

// Files dropped on hxfkit.exe in Explorer come as its only arguments; --window's images may
// be typed with wildcards, which cmd leaves to the program.
TEST(WindowStart, DroppedFilesAndWildcardImagesOpenInTheWindow) {
    struct Case {
        std::vector<std::string> arguments;  // names in the copy's folder
        bool window;                         // with --window
        std::vector<std::string> images;
    };
    // Dropped names keep the order they came in, fw_10 before fw_2. A wildcard's matches come in
    // number order, fw_2 before fw_10, though plain text order would put '1' first. "FW_1?.HXF"
    // matches in any case and yields the name as it is on disk; "none_*.hxf" matches nothing and
    // is passed on unchanged.
    const Case cases[] = {
        {{"fw_10.hxf", "fw_2.hxf"}, false, {"fw_10.hxf", "fw_2.hxf"}},
        {{"notes.txt"}, false, {"notes.txt"}},
        {{"fw_*.hxf"}, true, {"fw_2.hxf", "fw_10.hxf"}},
        {{"FW_1?.HXF", "none_*.hxf"}, true, {"fw_10.hxf", "none_*.hxf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CopiedHxfkit copy(true);
        for (const char* name : {"fw_10.hxf", "fw_2.hxf", "notes.txt", ".fw_0.hxf"}) {
            test::writeFile(copy.beside(name), "");
        }
        // A folder whose name fits "fw_*.hxf": it must not appear among the images, which are
        // files.
        fs::create_directory(test::pathOf(copy.beside("fw_3.hxf")));
        std::vector<std::string> argv{copy.hxfkit()};
        if (c.window) {
            argv.push_back("--window");
        }
        for (const std::string& name : c.arguments) {
            // Full paths, as Explorer gives them; the wildcards too are then looked up in the
            // copy's folder and not in the test's working folder.
            argv.push_back(copy.beside(name));
        }
        const test::ProgramRun run = test::runProgram(argv);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "");

        test::writeFile(copy.beside("release"), "");
        ASSERT_TRUE(waitFor(copy.beside("done")));
        std::vector<std::string> expected{copy.window(), copy.hxfkit()};
        for (const std::string& image : c.images) {
            expected.push_back(copy.beside(image));
        }
        expected.push_back("released");
        EXPECT_EQ(linesOf(test::readFile(copy.beside("arguments.txt"))), expected);
    }
}

// Without --window the arguments are taken as dropped files only if each one is an existing file.
// One missing name beside a good one, a wildcard that would match fw.hxf, and a folder each fail
// that.
TEST(WindowStart, ArgumentsThatAreNotAllFilesStayAnUnknownVerb) {
    // One copy serves all three runs, since none of them may leave an arguments.txt behind.
    const CopiedHxfkit copy(true);
    test::writeFile(copy.beside("fw.hxf"), "");
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"fw.hxf", "missing.hxf"}, std::vector<std::string>{"fw*.hxf"},
          std::vector<std::string>{"bin"}}) {
        SCOPED_TRACE(testing::PrintToString(names));
        std::vector<std::string> argv{copy.hxfkit()};
        for (const std::string& name : names) {
            // "bin" stands for the copy's own folder, which exists but is no file.
            argv.push_back(name == "bin" ? copy.beside("") : copy.beside(name));
        }
        const test::ProgramRun run = test::runProgram(argv);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.errors.find("unknown verb"), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(test::pathOf(copy.beside("arguments.txt"))));
    }
}

TEST(WindowStart, AMissingWindowProgramGetsALineAndExitStatus1) {
    // Both ways of asking for the window, with and without --window, must end in the same message.
    const CopiedHxfkit copy(false);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--window", "a.hxf"}}) {
        std::vector<std::string> argv{copy.hxfkit()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const test::ProgramRun run = test::runProgram(argv);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.output, "");
        // The reason is the C++ library's text for ENOENT, not Windows' own wording, and the path
        // is the full one of the program that was looked for.
        EXPECT_EQ(run.errors, "hxfkit: cannot start the window program " + copy.window() + ": " +
                                  std::generic_category().message(ENOENT) + "\n");
    }
}

// The workbench is the Qt window's alone for now: hxfkit.exe open says so and starts nothing.
TEST(WindowStart, OpenSaysTheWorkbenchIsNotInThisBuildAndStartsNoWindow) {
    // The window program is there, so the refusal cannot come from its absence.
    const CopiedHxfkit copy(true);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"open"}, std::vector<std::string>{"open", "a.hxf"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::vector<std::string> argv{copy.hxfkit()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const test::ProgramRun run = test::runProgram(argv);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "hxfkit open: the workbench is not in this Windows build yet\n");
    }
    // Looked at once, after both runs: a start by either of them would have left the file.
    EXPECT_FALSE(std::filesystem::exists(test::pathOf(copy.beside("arguments.txt"))));
}

}  // namespace
}  // namespace hxf
