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
    explicit CopiedHxfkit(bool withWindow) {
        fs::create_directories(test::pathOf(m_dir / "bin"));
        fs::copy_file(HXFKIT_BINARY, test::pathOf(hxfkit()));
        if (withWindow) {
            fs::copy_file(FAKE_WINDOW_BINARY, test::pathOf(window()));
        }
    }
    std::string hxfkit() const { return m_dir / "bin/hxfkit.exe"; }
    std::string window() const { return m_dir / "bin/hxfkit-window.exe"; }
    std::string beside(const std::string& name) const { return m_dir / ("bin/" + name); }

private:
    test::TempDir m_dir;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// Waits until `path` exists; a long guard against a hang, not a measure of time.
bool waitFor(const std::string& path) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(test::pathOf(path))) {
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
        const test::ProgramRun run = test::runProgram(argv);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "");

        // hxfkit.exe has returned: only now may the window go on.
        test::writeFile(copy.beside("release"), "");
        ASSERT_TRUE(waitFor(copy.beside("done")));
        std::vector<std::string> expected{copy.window(), copy.hxfkit()};
        expected.insert(expected.end(), c.images.begin(), c.images.end());
        expected.push_back("released");
        EXPECT_EQ(linesOf(test::readFile(copy.beside("arguments.txt"))), expected);
    }
}

TEST(WindowStart, AMissingWindowProgramGetsALineAndExitStatus1) {
    const CopiedHxfkit copy(false);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--window", "a.hxf"}}) {
        std::vector<std::string> argv{copy.hxfkit()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const test::ProgramRun run = test::runProgram(argv);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "hxfkit: cannot start the window program " + copy.window() + ": " +
                                  std::generic_category().message(ENOENT) + "\n");
    }
}

}  // namespace
}  // namespace hxf
