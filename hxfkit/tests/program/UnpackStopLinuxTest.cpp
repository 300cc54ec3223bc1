#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "TestSupport.h"
#include "hxf/names/StatusText.h"

extern char** environ;

namespace hxf {
namespace {

namespace fs = std::filesystem;

// A child `hxfkit unpack IMAGE` whose standard output is a pipe that this test reads.
class Child {
public:
    explicit Child(const std::string& image) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addclose(&actions, ends[1]);
        std::string binary = HXFKIT_BINARY;
        std::string verb = "unpack";
        std::string path = image;
        char* argv[] = {binary.data(), verb.data(), path.data(), nullptr};
        EXPECT_EQ(::posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        m_out = ends[0];
    }
    ~Child() {
        ::close(m_out);
        if (!m_waited) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }

    // Waits until the child has filled the pipe (what it holds stops growing), so that
    // it is blocked writing a line.
    bool waitUntilPipeIsFull() const {
        int last = -1;
        int steady = 0;
        for (int i = 0; i < 1000 && steady < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            int queued = 0;
            ::ioctl(m_out, FIONREAD, &queued);
            steady = queued > 0 && queued == last ? steady + 1 : 0;
            last = queued;
        }
        return steady >= 20;
    }
    void signal(int number) const { ::kill(m_pid, number); }
    std::string readAll() const {
        std::string all;
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(m_out, buffer, sizeof buffer)) > 0) {
            all.append(buffer, static_cast<std::size_t>(got));
        }
        return all;
    }
    int wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_waited = true;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    bool m_waited = false;
};

TEST(UnpackStop, ASignalStopsTheJobFlushesEveryLineWholeAndKillsTheProgram) {
    test::TempDir dir;
    // Enough lines to fill any pipe, so the child blocks while the signal arrives.
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 4000; ++i) {
        entries.emplace_back(std::string(120, 'n') + "\\" + std::to_string(i), "data");
    }
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody(entries)));
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(number));
        fs::remove_all(dir.path() / "out_hxf");
        Child child(image);
        ASSERT_TRUE(child.waitUntilPipeIsFull());
        child.signal(number);
        // Give the handler time to run before the pipe is drained, so that the stop
        // usually lands inside the file being written.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string out = child.readAll();
        const int status = child.wait();
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), number);

        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), '\n') << "the last line is whole";
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos;
             at = end + 1) {
            lines.push_back(out.substr(at, end - at));
        }
        // The child was blocked publishing the path of a file it had begun. The signal's
        // handler may run on the other thread only after the drained pipe has let the
        // worker finish that small file, so the stop comes either inside it (the file is
        // dropped) or just after it (the file is whole): never a cut file.
        ASSERT_GE(lines.size(), 2u);
        const std::string& last = lines[lines.size() - 2];
        if (lines.back() == text::unpackStoppedInFile(last)) {
            EXPECT_FALSE(fs::exists(last));
        } else {
            EXPECT_EQ(lines.back(), text::unpackStopped(image));
        }
        EXPECT_EQ(out.find(std::string(text::kUnpackDone)), std::string::npos);
        // Every file that exists is whole, and one line names each.
        const auto files = test::listFiles(dir.path() / "out_hxf");
        EXPECT_LT(files.size(), entries.size());
        for (const std::string& file : files) {
            EXPECT_EQ(test::readFile(dir.path() / "out_hxf" / file), "data") << file;
            EXPECT_NE(out.find("/out_hxf/" + file + "\n"), std::string::npos) << file;
        }
    }
}

std::vector<std::string> linesOf(const std::string& out) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(out.substr(at, end - at));
    }
    return lines;
}

TEST(UnpackStop, AKillInAFileWrittenOverAnotherLeavesAMarkThatTheNextUnpackReads) {
    test::TempDir dir;
    const fs::path out = dir.path() / "out_hxf";
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 4000; ++i) {
        const std::string name = std::string(120, 'n') + "/" + std::to_string(i);
        entries.emplace_back(std::string(120, 'n') + "\\" + std::to_string(i), "data");
        fs::create_directories((out / name).parent_path());
        test::writeFile((out / name).string(), "data");  // set aside, then dropped as the same
    }
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody(entries)));
    {
        // Blocked on its full pipe, it is publishing the path of a file it has just made in
        // the place of one it set aside: killed there, that file stays empty.
        Child child(image);
        ASSERT_TRUE(child.waitUntilPipeIsFull());
        child.signal(SIGKILL);
        child.wait();
    }
    std::vector<std::string> marks;
    std::string stamp;
    for (const std::string& name : common::test::namesIn(out / ".kept")) {
        if (name.ends_with(".unfinished")) {
            marks.push_back(name);
        } else {
            stamp = name;
        }
    }
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], stamp + ".unfinished");
    const std::string place = test::readFile((out / ".kept" / marks[0]).string());
    EXPECT_EQ(test::readFile((out / place).string()), "") << "cut short by the kill";
    EXPECT_EQ(test::readFile((out / ".kept" / stamp / place).string()), "data");

    Child again(image);
    const std::vector<std::string> lines = linesOf(again.readAll());
    EXPECT_EQ(again.wait(), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], text::unpackInterrupted((out / ".kept" / stamp / place).string()));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), lines[0]), 1);
    EXPECT_EQ(test::readFile((out / place).string()), "data");
    // The cut file was taken for none of the user's edits: nothing more is kept, and the
    // mark is gone.
    EXPECT_EQ(common::test::namesIn(out / ".kept"), std::vector<std::string>{stamp});
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("修改过的文件已另存:"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace hxf
