// Every run of hxfkit but the window's maps no Qt library. Each run writes into a pipe that
// is already full, so it blocks at its first line with every library it will use mapped;
// its /proc/PID/maps is read then. The window's run, which does map Qt, shows that the
// method sees it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "ProgramStart.h"
#include "TestSupport.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A pipe whose buffer is full, so that the first write into it blocks.
class FullPipe {
public:
    FullPipe() {
        EXPECT_EQ(::pipe(m_ends), 0);
        // Filled without blocking, then made blocking again for the program.
        ::fcntl(m_ends[1], F_SETFL, O_NONBLOCK);
        const std::string page(4096, 'x');
        while (::write(m_ends[1], page.data(), page.size()) > 0) {
        }
        ::fcntl(m_ends[1], F_SETFL, 0);
    }
    ~FullPipe() {
        closeWriteEnd();
        ::close(m_ends[0]);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;

    int writeEnd() const { return m_ends[1]; }
    void closeWriteEnd() {
        if (m_ends[1] >= 0) {
            ::close(m_ends[1]);
            m_ends[1] = -1;
        }
    }
    // Reads to the end, so that every writer can go on and end.
    void drain() const {
        char buffer[65536];
        while (::read(m_ends[0], buffer, sizeof buffer) > 0) {
        }
    }

private:
    int m_ends[2] = {-1, -1};
};

// True once a thread of `pid` is blocked writing into a pipe.
bool waitUntilBlockedWriting(pid_t pid) {
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    for (int i = 0; i < 2000; ++i) {
        std::error_code error;
        for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
            // pipe_write, or anon_pipe_write in newer kernels.
            if (contentsOf(task.path() / "wchan").ends_with("pipe_write")) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(QtFreeCommandLine, NoRunButTheWindowsMapsAQtLibrary) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"a\\b.bin", "data"}})));
    fs::create_directories(dir.path() / "in_hxf");
    test::writeFile(dir.path() / "in_hxf/c.bin", "c");
    struct Case {
        std::vector<std::string> arguments;
        bool mapsQt;
    };
    const Case cases[] = {
        {{"--version"}, false},
        {{"--help"}, false},
        {{"unpack", "--help"}, false},
        {{"unpack", image}, false},
        {{"list", image}, false},
        {{"list", "--json", image}, false},
        {{"verify", image}, false},
        {{"repack", dir / "new.hxf"}, false},
        {{"diff", image, image}, false},
        {{"list", dir / "missing.hxf"}, false},
        {{"no-such-verb"}, false},
        {{image}, false},
        // The window, without a display: it blocks writing the line that says so.
        {{"--window", image}, true},
        {{}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{HXFKIT_BINARY};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(argv));
        FullPipe pipe;
        const pid_t pid =
            test::startProgram(test::withoutDisplay(argv), pipe.writeEnd(), pipe.writeEnd());
        pipe.closeWriteEnd();
        ASSERT_TRUE(waitUntilBlockedWriting(pid));
        const std::string maps = contentsOf(fs::path("/proc") / std::to_string(pid) / "maps");
        EXPECT_NE(maps.find("/libstdc++.so"), std::string::npos) << "the maps were read";
        EXPECT_EQ(maps.find("/libQt6") != std::string::npos, c.mapsQt) << maps;
        pipe.drain();
        test::waitForProgram(pid);
    }
}

}  // namespace
}  // namespace hxf
