// hxfkit without arguments or with --window hands its process over to the window program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "ProgramStart.h"
#include "TestSupport.h"
#include "WindowHandOff.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;

// hxfkit copied into DIR/bin, with stand-ins of its window program where it looks for one.
class CopiedHxfkit {
public:
    // The bin folder is made first because copy_file does not create missing folders. Passing the
    // copy's own path to windowProgramPlaces puts both places inside the temporary folder:
    // DIR/libexec/hxfkit/hxfkit-window at index 0 and DIR/bin/hxfkit-window at index 1, so an
    // installed window program cannot answer in their stead.
    CopiedHxfkit() {
        fs::create_directories(m_dir.path() / "bin");
        fs::copy_file(HXFKIT_BINARY, hxfkit());
        m_places = windowProgramPlaces(hxfkit());
    }
    std::string hxfkit() const { return m_dir / "bin/hxfkit"; }
    // Where an installed hxfkit has its window program, then beside hxfkit.
    const fs::path& place(std::size_t index) const { return m_places.at(index); }
    void placeWindow(const fs::path& place) const {
        fs::create_directories(place.parent_path());
        fs::copy_file(FAKE_WINDOW_BINARY, place);
    }

private:
    test::TempDir m_dir;
    std::vector<fs::path> m_places;
};

// Only text ended by a newline counts as a line: "a\nb" gives just "a", and an empty text gives no
// lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// Vector equality also checks the order, which is the order of preference that the indexes 0 and 1
// stand for in the tests below.
TEST(WindowHandOff, LooksInLibexecThenBesideItself) {
    EXPECT_EQ(
        windowProgramPlaces("/usr/bin/hxfkit"),
        (std::vector<fs::path>{"/usr/libexec/hxfkit/hxfkit-window", "/usr/bin/hxfkit-window"}));
}

TEST(WindowHandOff, TheWindowProgramTakesOverTheProcessWithHxfkitsPathAndTheImages) {
    // hxfkit open hands over as --window does, with "--workbench" before the images.
    struct Case {
        std::vector<std::size_t> placed;  // indexes of the places that hold a window program
        std::vector<std::string> arguments;
        std::size_t runs;  // the index of the place whose program runs
        // What the window program must receive after argv[0], in order; for open that includes the
        // leading "--workbench".
        std::vector<std::string> images;
    };
    // With both places filled, index 0 must win; index 1 runs only when the first is empty.
    // "--help" after --window has to arrive as a plain argument, and "b c.hxf" has to stay one
    // argument despite its space.
    const Case cases[] = {
        {{0, 1}, {}, 0, {}},
        {{0, 1}, {"--window", "a.hxf", "--help", "b c.hxf"}, 0, {"a.hxf", "--help", "b c.hxf"}},
        {{1}, {}, 1, {}},
        {{1}, {"--window"}, 1, {}},
        {{0}, {"--window", "x.hxf"}, 0, {"x.hxf"}},
        // The workbench: the same program, told so before the images.
        {{0, 1}, {"open", "a.hxf", "b c.hxf"}, 0, {"--workbench", "a.hxf", "b c.hxf"}},
        {{1}, {"open"}, 1, {"--workbench"}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no window program placed for an earlier one is
        // found.
        const CopiedHxfkit copy;
        for (const std::size_t index : c.placed) {
            copy.placeWindow(copy.place(index));
        }
        std::vector<std::string> argv{copy.hxfkit()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const test::ProgramRun run = test::runProgram(argv);
        SCOPED_TRACE(run.output + run.errors);
        // The same process, which ends as the window program ends.
        EXPECT_EQ(run.exitStatus, 7);
        EXPECT_EQ(run.errors, "");
        std::vector<std::string> expected{std::to_string(run.pid), copy.place(c.runs).string(),
                                          copy.hxfkit()};
        expected.insert(expected.end(), c.images.begin(), c.images.end());
        EXPECT_EQ(linesOf(run.output), expected);
    }
}

// The second place is tried only when the first holds no file. With both empty the line names
// both; with a file at the first that may not be executed, it names that one alone, although the
// second could run.
TEST(WindowHandOff, AWindowProgramThatCannotStartGetsALineAndExitStatus1) {
    const CopiedHxfkit missing;
    const CopiedHxfkit notExecutable;
    notExecutable.placeWindow(notExecutable.place(0));
    notExecutable.placeWindow(notExecutable.place(1));
    // Replaces the whole mode, leaving no execute bit for anyone, so that starting it is refused
    // even when the tests run as root.
    fs::permissions(notExecutable.place(0), fs::perms::owner_read | fs::perms::owner_write);
    const std::pair<const CopiedHxfkit*, std::string> cases[] = {
        {&missing, "hxfkit: cannot start the window program " + missing.place(0).string() +
                       " (or " + missing.place(1).string() + "): No such file or directory\n"},
        {&notExecutable, "hxfkit: cannot start the window program " +
                             notExecutable.place(0).string() + ": Permission denied\n"},
    };
    for (const auto& [copy, line] : cases) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{}, std::vector<std::string>{"--window", "a.hxf"}}) {
            std::vector<std::string> argv{copy->hxfkit()};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            const test::ProgramRun run = test::runProgram(argv);
            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.errors, line);
        }
    }
}

TEST(WindowWithoutDisplay, OneLineNamesTheCommandLineAndTheExitStatusIs1) {
    const std::string tail =
        "; without a display, use the command line: hxfkit unpack|repack|list|verify|... (see "
        "hxfkit --help)\n";
    // An unreachable display: not :99, where xvfb-run -a (run by other tests meanwhile)
    // starts its server.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "hxfkit: cannot open a window: DISPLAY and WAYLAND_DISPLAY are unset" + tail},
        {{"DISPLAY=:4321"},
         "hxfkit: cannot open a window: could not connect to display :4321" + tail},
        {{"WAYLAND_DISPLAY=wayland-4321"},
         "hxfkit: cannot open a window: Qt could not open the display" + tail},
    };
    for (const auto& [settings, line] : cases) {
        // No a.hxf is created here, yet the expected line speaks only of the display: that failure
        // has to be reported ahead of any about the image.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{}, std::vector<std::string>{"--window", "a.hxf"},
              std::vector<std::string>{"open"}, std::vector<std::string>{"open", "a.hxf"}}) {
            std::vector<std::string> argv{HXFKIT_BINARY};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            SCOPED_TRACE(testing::PrintToString(arguments));
            const test::ProgramRun run = test::runProgram(test::withoutDisplay(argv, settings));
            // Qt by itself aborts the process when it cannot load a platform plugin, which would
            // show here as a signal instead of exit status 1.
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.errors, line);
        }
    }
}

}  // namespace
}  // namespace hxf
