// Repack's cases that only Linux can set up: a FIFO and a dangling link in in_hxf, and a
// stop signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "CliRun.h"
#include "CommandLine.h"
#include "TestSupport.h"
#include "hxf/names/StatusText.h"
#include "sys/StopSignals.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;

TEST(RepackVerb, LinesOldestFirstAndTheExitStatus) {
    test::TempDir dir;
    const std::string target = dir / "fw.hxf";
    std::filesystem::create_directory(dir.path() / "in_hxf");
    test::writeFile(dir.path() / "in_hxf" / "a", "xyz");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCommandLine({"repack", target}, out, err), kExitOk);
    // The size follows from the layout: a 64-byte header, 13 bytes for the entry (two four-byte
    // lengths, the name, one separator, three data bytes) and the four-byte end marker make 81.
    EXPECT_EQ(out.str(), "Adding" + target +
                             "打包\nAddinga打包\n打包结束,开始计算校验和.\n"
                             "共1个文件,3字节;映像81字节,校验和0x797B20DC\n文件关闭\n");
    EXPECT_EQ(test::readFile(target), test::imageWithHeader(test::imageBody({{"a", "xyz"}})));

    // Opening a FIFO for reading waits for a writer, and none ever comes here, so a repack that
    // opened it would hang this test instead of failing.
    ASSERT_EQ(::mkfifo((dir.path() / "in_hxf" / "pipe").c_str(), 0666), 0);
    EXPECT_EQ(runCommandLine({"repack", target}, out, err), kExitFailed);
    EXPECT_EQ(runCommandLine({"repack"}, out, err), kExitUsage);
}

TEST(RepackVerb, AJobThatWritesNoGoodImageFailsAndSaysSo) {
    // Each case builds its own in_hxf and names the line the output must end with. A good image is
    // already in place each time and must come through unchanged.
    const struct {
        const char* what;
        std::function<void(const fs::path& in)> makeTree;
        std::function<std::string(const std::string& target, const fs::path& in)> lastLine;
    } cases[] = {
        {"in_hxf missing", [](const fs::path&) {},
         [](const std::string&, const fs::path& in) {
             // The flag is true in both cases, where an earlier image exists; the test of two
             // equal stored names has none and passes false.
             return text::nothingToPack(in.string(), true);
         }},
        {"a file that cannot be packed",
         [](const fs::path& in) {
             fs::create_directory(in);
             test::writeFile(in / "a", "xyz");
             // The link's target is relative to in_hxf, which holds nothing of that name. File a
             // can be packed, so the link alone spoils the job.
             fs::create_symlink("missing", in / "dangling");
         },
         [](const std::string& target, const fs::path&) {
             return text::imageNotWritten(target, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string target = dir / "fw.hxf";
        const std::string good = test::imageWithHeader(test::imageBody({{"a", "xyz"}}));
        test::writeFile(target, good);
        c.makeTree(dir.path() / "in_hxf");
        const test::CliRun run = test::runCli({"repack", target});
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_TRUE(run.out.ends_with(c.lastLine(target, dir.path() / "in_hxf") + "\n")) << run.out;
        EXPECT_EQ(test::readFile(target), good);
    }
}

// Passes what it is given to standard error, and raises SIGINT at the end of the first
// line, as a user who presses Ctrl-C while the job runs.
class InterruptingBuffer : public std::streambuf {
protected:
    // No buffer area is ever set, so each character arrives here at once and the signal comes
    // right at the line's end. Writing straight to the descriptor puts the text where the death
    // test collects it.
    int overflow(int c) override {
        if (c == traits_type::eof()) {
            return 0;
        }
        const char byte = static_cast<char>(c);
        if (::write(STDERR_FILENO, &byte, 1) != 1) {
            return traits_type::eof();
        }
        // The flag limits this to one signal; later lines, such as the one saying the job stopped,
        // just pass through.
        if (byte == '\n' && !m_raised) {
            m_raised = true;
            ::raise(SIGINT);
        }
        return c;
    }

private:
    bool m_raised = false;
};

TEST(RepackVerbDeathTest, CtrlCStopsTheJobAndKillsTheProcessLeavingNothing) {
    test::TempDir dir;
    const std::string target = dir / "fw.hxf";
    fs::create_directory(dir.path() / "in_hxf");
    test::writeFile(dir.path() / "in_hxf" / "a", "xyz");
    // The signal comes after the first output line, when files are still waiting to be packed.
    test::writeFile(dir.path() / "in_hxf" / "b", "xyz");
    // The block runs in a child process, so neither the signal handlers nor the death touch the
    // test itself. If the job returned normally, the exit with 0 would not match KilledBySignal
    // and the test would fail.
    EXPECT_EXIT(
        {
            sys::installStopSignals(sys::WaitingCalls::Restart);
            InterruptingBuffer buffer;
            std::ostream out(&buffer);
            std::ostringstream err;
            runCommandLine({"repack", target}, out, err);
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "任务已停止,未写入映像:" + target + "\n$");
    EXPECT_FALSE(fs::exists(target));
    // Listing the whole folder also catches a temporary file left under some other name.
    EXPECT_EQ(test::listFiles(dir.path()), (std::vector<std::string>{"in_hxf/a", "in_hxf/b"}));
}

TEST(RepackVerb, TwoFilesOfOneStoredNameWriteNoImage) {
    test::TempDir dir;
    const std::string target = dir / "fw.hxf";
    const fs::path in = dir.path() / "in_hxf";
    fs::create_directory(in);
    test::writeFile(in / "中", "utf-8");
    // These two bytes are 中 in GBK, the form in which names are stored, so both files would get
    // the same entry name.
    test::writeFile(in / "\xD6\xD0", "gbk");
    const test::CliRun run = test::runCli({"repack", target});
    EXPECT_EQ(run.status, kExitFailed);
    // The text is matched just up to the folder, so it does not matter which of the two files is
    // packed first.
    EXPECT_NE(run.out.find("文件错误:" + in.string() + "/"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(":与已打包的文件存储为同一名称:" + in.string() + "/"), std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with(text::imageNotWritten(target, false) + "\n")) << run.out;
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace hxf
