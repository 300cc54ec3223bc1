// The reelforge program run as a child process where only Linux sets the scene: a file size
// limit, /dev/full, a umask, FIFOs and POSIX signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFixture.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using test::kOldContent;
using test::kProgram;

using ProgramLinuxTest = test::ProgramFixture;

TEST_F(ProgramLinuxTest, AFailedWriteKeepsTheOldOutput) {
    const std::string good = bitmap("good.bmp");
    test::writeBytes(out(), kOldContent);
    test::ChildOptions options;
    // A file with one frame takes 153,648 bytes and a second frame adds at least 153,600 more, so
    // the limit is hit while the second is being written.
    options.fileSizeLimit = 200'000;  // room for the header and one frame, not two
    const test::ChildResult result = test::runChild(kProgram, {out(), good, good}, options);
    EXPECT_EQ(result.exitStatus, 1);
    // Going over the limit raises SIGXFSZ, which by default ends the process. This message can
    // appear only if the signal does not end the run and the write fails with EFBIG instead.
    EXPECT_EQ(result.output, "EInOutError: " + out() + ": File too large\n");
    EXPECT_EQ(test::readBytes(out()), kOldContent);
    // The full listing also shows that no partly written file is left beside the old output.
    EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "out.ani"}));
}

TEST_F(ProgramLinuxTest, AStandardOutputThatCannotBeWrittenFails) {
    const std::string small = bitmap("small.bmp", 320, 200);
    test::ChildOptions options;
    options.stdoutPath = "/dev/full";
    // With no arguments too, text that cannot be delivered counts as a failure, so the status is
    // 1.
    EXPECT_EQ(test::runChild(kProgram, {}, options).exitStatus, 1);
    EXPECT_EQ(test::runChild(kProgram, {out(), small}, options).exitStatus, 1);
    EXPECT_EQ(m_dir.names(), Names{"small.bmp"});
}

TEST_F(ProgramLinuxTest, NewOutputGetsThePermissionsOfTheUmask) {
    const std::string good = bitmap("good.bmp");
    test::ChildOptions options;
    // The mask is octal. New files are commonly asked for with 0666, and 0666 without the bits of
    // 027 is 0640: read and write for the owner, read for the group, nothing for others.
    options.umask = 027;
    ASSERT_EQ(test::runChild(kProgram, {out(), good}, options).exitStatus, 0);
    EXPECT_EQ(fs::status(out()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ProgramLinuxTest, AnOutputPipeReceivesTheAnimation) {
    const std::string good = bitmap("good.bmp");
    const std::string fifo = m_dir.file("fifo.ani");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    // Opening a FIFO blocks until its other end is opened too, so the reader needs a thread of its
    // own while this one waits for the child. The join before the checks makes it valid to look at
    // the received bytes.
    std::thread reader([&] { received = test::readBytes(fifo); });
    const test::ChildResult result = test::runChild(kProgram, {fifo, good});
    reader.join();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(received.size(), 153'648u);
    // The pipe must be written to directly. Renaming a finished file over it would leave a regular
    // file here and the reader without data.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(ProgramLinuxTest, ATerminationSignalStopsTheRunAndLeavesNoFile) {
    const std::string good = bitmap("good.bmp");
    // Opening a FIFO with no writer blocks, which holds the run in the middle of its frames.
    const std::string waiting = m_dir.file("waiting.bmp");
    ASSERT_EQ(::mkfifo(waiting.c_str(), 0600), 0);
    struct Case {
        int signal;
        int times;
        bool existing;
    };
    // Two in a row is what timeout(1) may send.
    const Case cases[] = {{SIGTERM, 1, false}, {SIGINT, 1, true},  {SIGHUP, 1, false},
                          {SIGQUIT, 1, true},  {SIGTERM, 2, true}, {SIGINT, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << strsignal(c.signal) << " x" << c.times);
        // Each round starts from a known state, with no output or with the old content, because
        // the rounds share one directory.
        std::filesystem::remove(out());
        if (c.existing) {
            test::writeBytes(out(), kOldContent);
        }
        test::ChildProcess child(kProgram, {out(), good, good, waiting});
        // The write end opens only once the run has opened the FIFO; ctest's timeout ends the
        // test if it never does.
        int writer = -1;
        // With O_NONBLOCK, opening a FIFO for writing fails until some process has it open for
        // reading. Success therefore proves that the child has passed the two good pictures and
        // reached the third. Holding this end open keeps the child from seeing an end of file
        // before the signal is sent.
        while ((writer = ::open(waiting.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < c.times; ++i) {
            // A second signal may arrive while the first is still being handled, and must change
            // neither the message nor the clean-up.
            child.kill(c.signal);
        }
        ::close(writer);
        const test::ChildResult result = child.finish();
        // The child has to end by the signal itself, not with an ordinary exit status, so that a
        // calling shell can tell it was interrupted.
        EXPECT_EQ(result.signal, c.signal);
        // sigabbrev_np returns the name without its prefix, TERM for SIGTERM, so "SIG" is put in
        // front.
        EXPECT_EQ(result.output, "Stopped by " + std::string("SIG") + sigabbrev_np(c.signal) +
                                     "; the unfinished animation was removed, " + out() +
                                     " is as it was\n");
        EXPECT_EQ(result.errors, "");
        if (c.existing) {
            EXPECT_EQ(test::readBytes(out()), kOldContent);
            EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "out.ani", "waiting.bmp"}));
        } else {
            EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "waiting.bmp"}));
        }
    }
}

TEST_F(ProgramLinuxTest, ASignalWhileOutWaitsForAReaderGivesTheStopLine) {
    const std::string good = bitmap("good.bmp");
    // A FIFO with no reader: opening it for writing waits.
    const std::string fifo = m_dir.file("fifo.ani");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        int signal;
        std::string output;
    };
    // The outputs are compared as beginnings. The first two rows give their whole line, while the
    // --fit row fixes just the part that names the signal.
    const Case cases[] = {
        {{fifo, good}, SIGTERM, "Stopped by SIGTERM; nothing was written\n"},
        {{fifo, good, good}, SIGINT, "Stopped by SIGINT; nothing was written\n"},
        {{"--fit", fifo, good}, SIGHUP, "Stopped by SIGHUP; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        test::ChildProcess child(kProgram, c.arguments);
        // The signal may be sent only once the child is waiting in the open call; sent earlier, it
        // would test some other moment of the run.
        child.waitUntilOpeningFifo();
        child.kill(c.signal);
        const test::ChildResult result = child.finish();
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_TRUE(result.output.starts_with(c.output)) << result.output;
        EXPECT_EQ(result.errors, "");
    }
    // The FIFO was there before the run, so the stopped program must leave it in place and add
    // nothing next to it.
    EXPECT_EQ(m_dir.names(), (Names{"fifo.ani", "good.bmp"}));
}

}  // namespace
}  // namespace reelforge
