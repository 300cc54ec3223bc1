// The reelforge program itself, run as a user runs it.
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

#include "BmpFixture.h"
#include "ChildProcess.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

const std::string kProgram = REELFORGE_BINARY;
const Bytes kOldContent{'o', 'l', 'd'};

class ProgramTest : public testing::Test {
protected:
    std::string bitmap(const std::string& name, int width = 320, int height = 240) {
        test::writeBytes(m_dir.file(name), test::bmp24(test::patternPicture(width, height)));
        return m_dir.file(name);
    }

    std::string out() const { return m_dir.file("out.ani"); }

    test::TempDir m_dir;
};

TEST_F(ProgramTest, UsageLineNamesTheProgramFileAndEndsInALineFeed) {
    const std::string usage = "Usage: " + fs::canonical(kProgram).string() +
                              " Outputfile.ani Image1.bmp [Image2.bmp]..[Image12.bmp]\n";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {out()}}) {
        const test::ChildResult result = test::runChild(kProgram, arguments);
        EXPECT_EQ(result.output, usage);
        EXPECT_EQ(result.exitStatus, 2);
    }
    EXPECT_TRUE(m_dir.names().empty());
}

TEST_F(ProgramTest, AnOptionIsNeverTakenForTheOutput) {
    bitmap("good.bmp");
    const std::string usage = "Usage: " + fs::canonical(kProgram).string() +
                              " Outputfile.ani Image1.bmp [Image2.bmp]..[Image12.bmp]\n";
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        // The output's beginning; for a usage error, all of it.
        std::string output;
    };
    const Case cases[] = {
        {{"--help", "good.bmp"}, 0, usage + "Turns BMP files"},
        {{"-h", "good.bmp", "good.bmp"}, 0, usage + "Turns BMP files"},
        {{"--version", "good.bmp"}, 0, "reelforge " REELFORGE_VERSION "\n"},
        {{"--frames", "good.bmp"},
         2,
         "Unknown option --frames, reelforge --help lists the options\n"},
        {{"-o", "out.ani", "good.bmp"},
         2,
         "Unknown option -o, reelforge --help lists the options\n"},
    };
    test::ChildOptions options;
    options.workingDirectory = m_dir.path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const test::ChildResult result = test::runChild(kProgram, c.arguments, options);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        if (c.exitStatus == 0) {
            EXPECT_TRUE(result.output.starts_with(c.output)) << result.output;
        } else {
            EXPECT_EQ(result.output, c.output);
        }
        EXPECT_EQ(m_dir.names(), Names{"good.bmp"});
    }
}

TEST_F(ProgramTest, AnOutputNamedWithALeadingDashIsReachable) {
    bitmap("good.bmp");
    test::ChildOptions options;
    options.workingDirectory = m_dir.path().string();
    EXPECT_EQ(test::runChild(kProgram, {"./-a.ani", "good.bmp"}, options).exitStatus, 0);
    EXPECT_EQ(test::runChild(kProgram, {"--", "-b.ani", "good.bmp"}, options).exitStatus, 0);
    EXPECT_EQ(m_dir.names(), (Names{"-a.ani", "-b.ani", "good.bmp"}));
    EXPECT_EQ(fs::file_size(m_dir.file("-b.ani")), 153'648u);
}

TEST_F(ProgramTest, ExitStatusTellsSuccessAndFailure) {
    const std::string good = bitmap("good.bmp");
    const std::string small = bitmap("small.bmp", 320, 200);
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string output;
    };
    const Case cases[] = {
        {{out(), good, good}, 0, ""},
        {{out(), good, small},
         1,
         "Wrong image dimensions for " + small + ", image must be 320x240\n"},
        {{out(), m_dir.file("none.bmp")},
         1,
         "Error Loading Image " + m_dir.file("none.bmp") + ", Image must be a bitmap !\n"},
        {{m_dir.file("none/out.ani"), good},
         1,
         "EInOutError: " + m_dir.file("none/out.ani") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const test::ChildResult result = test::runChild(kProgram, c.arguments);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        EXPECT_EQ(result.output, c.output);
    }
    EXPECT_EQ(fs::file_size(out()), 307'264u);
}

TEST_F(ProgramTest, ABadBitmapGivesOneLineAndNothingOnStandardError) {
    const std::string good = bitmap("good.bmp");
    test::BmpFormat rle;
    rle.bitsPerPixel = 8;
    rle.compression = test::Compression::Rle8;
    rle.palette = {test::Rgb{}, test::Rgb{255, 255, 255}};
    Bytes cut = test::bmp24(test::patternPicture(320, 240));
    cut.resize(50'000);
    struct Case {
        std::string name;
        Bytes file;
        std::string line;
    };
    const Case cases[] = {
        // Decoded, these would take 1,000 MB and 128 MiB.
        {"huge.bmp", test::encodeBmpData(16000, 16000, test::BmpFormat{}, {}),
         "Wrong image dimensions for " + m_dir.file("huge.bmp") + ", image must be 320x240\n"},
        {"rle.bmp", test::encodeBmpData(8192, 4096, rle, {0, 1}),
         "Wrong image dimensions for " + m_dir.file("rle.bmp") + ", image must be 320x240\n"},
        {"cut.bmp", cut,
         "Error Loading Image " + m_dir.file("cut.bmp") + ", Image must be a bitmap !\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(m_dir.file(c.name), c.file);
        const test::ChildResult result =
            test::runChild(kProgram, {out(), good, m_dir.file(c.name)});
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.output, c.line);
        EXPECT_EQ(result.errors, "");
        EXPECT_FALSE(fs::exists(out()));
    }
}

TEST_F(ProgramTest, AnOptionAfterTheOutputGetsOneMoreLineWhenNoFileHasItsName) {
    const std::string good = bitmap("good.bmp");
    const std::string optionsFirst =
        "Options come before OUT.ani: reelforge --fit OUT.ani INPUT...\n";
    struct Case {
        std::string argument;
        bool told;
    };
    const Case cases[] = {
        {"--fit", true},   {"--fps=5", true}, {"-h", true},
        {"--fits", false}, {"-x.bmp", false}, {"none.bmp", false},
    };
    test::ChildOptions inFolder;
    inFolder.workingDirectory = m_dir.path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const test::ChildResult result =
            test::runChild(kProgram, {"out.ani", good, c.argument, "photos"}, inFolder);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.output, "Error Loading Image " + c.argument +
                                     ", Image must be a bitmap !\n" + (c.told ? optionsFirst : ""));
        EXPECT_EQ(result.errors, "");
    }
    // A file of that name is a bitmap that failed, not a misplaced option.
    test::writeBytes(m_dir.file("--fit"), {'n', 'o'});
    const test::ChildResult named =
        test::runChild(kProgram, {"out.ani", "--fit", "photos"}, inFolder);
    EXPECT_EQ(named.output, "Error Loading Image --fit, Image must be a bitmap !\n");
}

TEST_F(ProgramTest, AFailedWriteKeepsTheOldOutput) {
    const std::string good = bitmap("good.bmp");
    test::writeBytes(out(), kOldContent);
    test::ChildOptions options;
    options.fileSizeLimit = 200'000;  // room for the header and one frame, not two
    const test::ChildResult result = test::runChild(kProgram, {out(), good, good}, options);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, "EInOutError: " + out() + ": File too large\n");
    EXPECT_EQ(test::readBytes(out()), kOldContent);
    EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "out.ani"}));
}

TEST_F(ProgramTest, AStandardOutputThatCannotBeWrittenFails) {
    const std::string small = bitmap("small.bmp", 320, 200);
    test::ChildOptions options;
    options.stdoutPath = "/dev/full";
    EXPECT_EQ(test::runChild(kProgram, {}, options).exitStatus, 1);
    EXPECT_EQ(test::runChild(kProgram, {out(), small}, options).exitStatus, 1);
    EXPECT_EQ(m_dir.names(), Names{"small.bmp"});
}

TEST_F(ProgramTest, NewOutputGetsThePermissionsOfTheUmask) {
    const std::string good = bitmap("good.bmp");
    test::ChildOptions options;
    options.umask = 027;
    ASSERT_EQ(test::runChild(kProgram, {out(), good}, options).exitStatus, 0);
    EXPECT_EQ(fs::status(out()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ProgramTest, AnOutputPipeReceivesTheAnimation) {
    const std::string good = bitmap("good.bmp");
    const std::string fifo = m_dir.file("fifo.ani");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    std::thread reader([&] { received = test::readBytes(fifo); });
    const test::ChildResult result = test::runChild(kProgram, {fifo, good});
    reader.join();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(received.size(), 153'648u);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(ProgramTest, ATerminationSignalStopsTheRunAndLeavesNoFile) {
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
        std::filesystem::remove(out());
        if (c.existing) {
            test::writeBytes(out(), kOldContent);
        }
        test::ChildProcess child(kProgram, {out(), good, good, waiting});
        // The write end opens only once the run has opened the FIFO; ctest's timeout ends the
        // test if it never does.
        int writer = -1;
        while ((writer = ::open(waiting.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < c.times; ++i) {
            child.kill(c.signal);
        }
        ::close(writer);
        const test::ChildResult result = child.finish();
        EXPECT_EQ(result.signal, c.signal);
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

TEST_F(ProgramTest, ASignalWhileOutWaitsForAReaderGivesTheStopLine) {
    const std::string good = bitmap("good.bmp");
    // A FIFO with no reader: opening it for writing waits.
    const std::string fifo = m_dir.file("fifo.ani");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        int signal;
        std::string output;
    };
    const Case cases[] = {
        {{fifo, good}, SIGTERM, "Stopped by SIGTERM; nothing was written\n"},
        {{fifo, good, good}, SIGINT, "Stopped by SIGINT; nothing was written\n"},
        {{"--fit", fifo, good}, SIGHUP, "Stopped by SIGHUP; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        test::ChildProcess child(kProgram, c.arguments);
        child.waitUntilOpeningFifo();
        child.kill(c.signal);
        const test::ChildResult result = child.finish();
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_TRUE(result.output.starts_with(c.output)) << result.output;
        EXPECT_EQ(result.errors, "");
    }
    EXPECT_EQ(m_dir.names(), (Names{"fifo.ani", "good.bmp"}));
}

}  // namespace
}  // namespace reelforge
