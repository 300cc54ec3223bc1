// The plain conversion, run through the program's own entry as the command line runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "Ani1.h"
#include "BmpFixture.h"
#include "ExitStatus.h"
#include "Interruption.h"
#include "PixelWord.h"
#include "Program.h"
#include "SaveFile.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;
using test::Rgb;
using test::TestPicture;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

const Bytes kOldContent{'k', 'e', 'e', 'p', ' ', 'm', 'e'};

// The frame record a picture must become, worked out here pixel by pixel.
Bytes expectedRecord(const TestPicture& picture) {
    Bytes record{0x40, 0x01, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00,
                 0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00};
    for (const Rgb& c : picture.pixels) {
        const std::uint16_t word = pixelWord(c.red, c.green, c.blue);
        record.push_back(static_cast<std::uint8_t>(word & 0xFF));
        record.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return record;
}

Bytes recordAt(const Bytes& file, std::size_t frame) {
    const auto start =
        file.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + frame * kFrameRecordSize);
    return Bytes(start, start + kFrameRecordSize);
}

std::uint32_t frameCountOf(const Bytes& file) {
    return std::uint32_t{file[20]} | std::uint32_t{file[21]} << 8 | std::uint32_t{file[22]} << 16 |
           std::uint32_t{file[23]} << 24;
}

// The names of the files opened in a folder, in the order they were opened, as the kernel
// reports them: which bitmaps a run read, seen from outside the program.
class OpenedFiles {
public:
    explicit OpenedFiles(const fs::path& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN), 0);
    }
    ~OpenedFiles() { ::close(m_fd); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // The bitmaps (names ending in ".bmp") opened since the last call. The kernel reports a
    // file opened twice in a row once.
    Names bitmaps() {
        Names names;
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len > 0 ? event->name : "";
                if (name.ends_with(".bmp")) {
                    names.push_back(name);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_fd;
};

// Opens the write end of `fifo` once a reader has opened it (that is, while the run loads
// it), asks the run to stop, then hands it `bitmap`.
std::thread stopWhileLoading(const std::string& fifo, int signal, const Bytes& bitmap) {
    return std::thread([fifo, signal, bitmap] {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        requestStop(signal);
        if (writer >= 0) {
            EXPECT_EQ(::write(writer, bitmap.data(), bitmap.size()),
                      static_cast<ssize_t>(bitmap.size()));
            ::close(writer);
        }
    });
}

class ConvertTest : public testing::Test {
protected:
    // A 320 × 240 bitmap of its own pattern.
    std::string bitmap(const std::string& name, int seed) {
        m_pictures[name] = test::patternPicture(320, 240, seed);
        return write(name, test::bmp24(m_pictures[name]));
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        test::writeBytes(m_dir.file(name), bytes);
        return m_dir.file(name);
    }

    int run(const std::vector<std::string>& arguments) { return runProgram(arguments, m_out); }

    std::string out() const { return m_dir.file("out.ani"); }

    std::string fifo(const std::string& name) {
        EXPECT_EQ(::mkfifo(m_dir.file(name).c_str(), 0600), 0);
        return m_dir.file(name);
    }

    test::TempDir m_dir;
    OpenedFiles m_opened{m_dir.path()};
    std::ostringstream m_out;
    std::map<std::string, TestPicture> m_pictures;
};

TEST_F(ConvertTest, ConvertsEveryBitmapInOrder) {
    for (const int frames : {1, 2, 13}) {
        SCOPED_TRACE(frames);
        std::vector<std::string> arguments{out()};
        for (int i = 0; i < frames; ++i) {
            arguments.push_back(bitmap("frame" + std::to_string(i) + ".bmp", i));
        }
        m_out.str("");
        EXPECT_EQ(run(arguments), kExitSuccess);
        EXPECT_EQ(m_out.str(), "");

        const Bytes file = test::readBytes(out());
        ASSERT_EQ(file.size(), 32 + 153'616u * static_cast<unsigned>(frames));
        EXPECT_EQ(frameCountOf(file), static_cast<std::uint32_t>(frames));
        for (int i = 0; i < frames; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(recordAt(file, static_cast<std::size_t>(i)),
                      expectedRecord(m_pictures["frame" + std::to_string(i) + ".bmp"]));
        }
    }
    EXPECT_EQ(fs::file_size(out()), 1'997'040u);
}

TEST_F(ConvertTest, TheSameBitmapTwiceGivesTwoIdenticalFrames) {
    const std::string a = bitmap("a.bmp", 7);
    EXPECT_EQ(run({out(), a, a}), kExitSuccess);
    const Bytes file = test::readBytes(out());
    ASSERT_EQ(file.size(), 307'264u);
    EXPECT_EQ(recordAt(file, 0), expectedRecord(m_pictures["a.bmp"]));
    EXPECT_EQ(recordAt(file, 1), recordAt(file, 0));
}

TEST_F(ConvertTest, TopDownAndBottomUpBitmapsGiveTheSameFrame) {
    const TestPicture picture = test::patternPicture(320, 240, 9);
    const std::string up = write("up.bmp", test::bmp24(picture, false));
    const std::string down = write("down.bmp", test::bmp24(picture, true));
    EXPECT_EQ(run({out(), up, down}), kExitSuccess);
    const Bytes file = test::readBytes(out());
    ASSERT_EQ(file.size(), 307'264u);
    EXPECT_EQ(recordAt(file, 0), expectedRecord(picture));
    EXPECT_EQ(recordAt(file, 1), expectedRecord(picture));
}

TEST_F(ConvertTest, FewerThanTwoArgumentsPrintTheUsageLineAndTouchNothing) {
    const std::string usage = "Usage: " + fs::read_symlink("/proc/self/exe").string() +
                              " Outputfile.ani Image1.bmp [Image2.bmp]..[Image12.bmp]\n";
    test::writeBytes(m_dir.file("existing.ani"), kOldContent);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {m_dir.file("new.ani")}, {m_dir.file("existing.ani")}}) {
        SCOPED_TRACE(arguments.size());
        m_out.str("");
        EXPECT_EQ(run(arguments), kExitUsage);
        EXPECT_EQ(m_out.str(), usage);
    }
    EXPECT_EQ(m_dir.names(), Names{"existing.ani"});
    EXPECT_EQ(test::readBytes(m_dir.file("existing.ani")), kOldContent);
}

TEST_F(ConvertTest, BitmapsOfTheWrongSizeStopTheRun) {
    const std::string good = bitmap("good.bmp", 1);
    struct Case {
        std::string name;
        Bytes file;
    };
    const Case cases[] = {
        {"320x200.bmp", test::bmp24(test::patternPicture(320, 200))},
        {"240x320.bmp", test::bmp24(test::patternPicture(240, 320))},
        {"640x480.bmp", test::bmp24(test::patternPicture(640, 480))},
        {"321x240.bmp", test::bmp24(test::patternPicture(321, 240))},
        // Zero bytes load as a picture of 0 × 0: a size failure, not a load failure.
        {"empty.bmp", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, c.file);
        m_out.str("");
        m_opened.bitmaps();
        EXPECT_EQ(run({out(), path, good, good}), kExitFailure);
        EXPECT_EQ(m_out.str(), "Wrong image dimensions for " + path + ", image must be 320x240\n");
        EXPECT_EQ(m_opened.bitmaps(), Names{c.name});
        EXPECT_FALSE(fs::exists(out()));
    }
}

TEST_F(ConvertTest, BitmapsThatCannotBeLoadedStopTheRun) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string text = "just some words\n";
    const std::string textFile = write("words.bmp", Bytes(text.begin(), text.end()));
    const std::string missing = m_dir.file("missing.bmp");
    struct Case {
        std::string bad;
        // A missing file is never opened.
        Names opened;
    };
    for (const Case& c : {Case{textFile, {"good.bmp", "words.bmp"}}, Case{missing, {"good.bmp"}}}) {
        SCOPED_TRACE(c.bad);
        m_out.str("");
        m_opened.bitmaps();
        // The second of three fails: the third is never opened.
        EXPECT_EQ(run({out(), good, c.bad, good}), kExitFailure);
        EXPECT_EQ(m_out.str(), "Error Loading Image " + c.bad + ", Image must be a bitmap !\n");
        EXPECT_EQ(m_opened.bitmaps(), c.opened);
        EXPECT_FALSE(fs::exists(out()));
    }
    EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "words.bmp"}));
}

TEST_F(ConvertTest, AnOutputThatIsAPictureOrAnInputIsNeverReplaced) {
    const std::string a = bitmap("frame_00.bmp", 1);
    const std::string b = bitmap("frame_01.bmp", 2);
    const std::string text = "no picture\n";
    const std::string words = write("words.txt", Bytes(text.begin(), text.end()));
    fs::create_hard_link(words, m_dir.path() / "hard.ani");
    fs::create_symlink("frame_01.bmp", m_dir.path() / "link.ani");
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(0xFF336699);
    ASSERT_TRUE(picture.save(QString::fromStdString(m_dir.file("shot.png")), "PNG"));
    ASSERT_TRUE(picture.save(QString::fromStdString(m_dir.file("photo.jpg")), "JPEG"));
    const std::string picturePrefix = ": it is a picture and would be replaced;";
    const std::string inputPrefix = ": it is one of the inputs and would be replaced;";
    struct Case {
        std::vector<std::string> arguments;
        std::string why;
    };
    const Case cases[] = {
        // The output name forgotten: the first bitmap would become the animation.
        {{a, b}, picturePrefix},
        {{m_dir.file("shot.png"), a}, picturePrefix},
        {{m_dir.file("photo.jpg"), a}, picturePrefix},
        // The same file under another spelling, through a link, or by a second name.
        {{m_dir.file("sub/../frame_01.bmp"), b}, inputPrefix},
        {{m_dir.file("link.ani"), a, b}, inputPrefix},
        {{m_dir.file("hard.ani"), a, words}, inputPrefix},
    };
    fs::create_directory(m_dir.path() / "sub");
    const Names before = m_dir.names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Bytes old = test::readBytes(c.arguments.front());
        m_out.str("");
        m_opened.bitmaps();
        EXPECT_EQ(run(c.arguments), kExitFailure);
        EXPECT_EQ(m_out.str(), "Not writing " + c.arguments.front() + c.why +
                                   " the output file comes first: reelforge OUT.ani A.bmp "
                                   "[B.bmp ...]\n");
        // At most the output itself is looked at (is it a picture?); no bitmap is loaded.
        EXPECT_LE(m_opened.bitmaps().size(), 1u);
        EXPECT_EQ(test::readBytes(c.arguments.front()), old);
        EXPECT_EQ(m_dir.names(), before);
    }
}

TEST_F(ConvertTest, AnOlderAnimationOrAnyOtherFileIsReplaced) {
    const std::string a = bitmap("a.bmp", 1);
    const std::string text = "no picture\n";
    ASSERT_EQ(run({out(), a, a}), kExitSuccess);
    for (const Bytes& old : {test::readBytes(out()), Bytes(text.begin(), text.end()), Bytes{}}) {
        SCOPED_TRACE(old.size());
        write("out.ani", old);
        EXPECT_EQ(run({out(), a}), kExitSuccess);
        EXPECT_EQ(recordAt(test::readBytes(out()), 0), expectedRecord(m_pictures["a.bmp"]));
    }
}

TEST_F(ConvertTest, AStopRequestEndsTheRunAndLeavesNoPartialFile) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string waiting = fifo("waiting.bmp");
    const std::string removed =
        "; the unfinished animation was removed, " + out() + " is as it was";
    struct Case {
        bool existing;
        // The load during which the signal comes; 0 for one before the run.
        std::size_t stopAtLoad;
        std::string tail;
        Names opened;
    };
    const Case cases[] = {{false, 3, removed, {"good.bmp", "waiting.bmp"}},
                          {true, 1, removed, {"waiting.bmp"}},
                          {false, 0, "; nothing was written", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAtLoad);
        std::filesystem::remove(out());
        if (c.existing) {
            write("out.ani", kOldContent);
        }
        m_out.str("");
        m_opened.bitmaps();
        std::vector<std::string> arguments{out(), good, good, good};
        std::thread stopper;
        if (c.stopAtLoad == 0) {
            requestStop(SIGTERM);
        } else {
            arguments[c.stopAtLoad] = waiting;
            stopper = stopWhileLoading(waiting, SIGTERM, test::bmp24(m_pictures["good.bmp"]));
        }
        const int status = run(arguments);
        if (stopper.joinable()) {
            stopper.join();
        }
        clearStop();
        EXPECT_EQ(status, kExitStopped + SIGTERM);
        EXPECT_EQ(m_out.str(), "Stopped by SIGTERM" + c.tail + "\n");
        EXPECT_EQ(m_opened.bitmaps(), c.opened);
        if (c.existing) {
            EXPECT_EQ(test::readBytes(out()), kOldContent);
        }
        EXPECT_EQ(m_dir.names(), (c.existing ? Names{"good.bmp", "out.ani", "waiting.bmp"}
                                             : Names{"good.bmp", "waiting.bmp"}));
    }
}

TEST_F(ConvertTest, AStoppedRunSaysThatADeviceWrittenDirectlyEndsEarly) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string waiting = fifo("waiting.bmp");
    std::thread stopper = stopWhileLoading(waiting, SIGINT, test::bmp24(m_pictures["good.bmp"]));
    const int status = run({"/dev/null", good, waiting});
    stopper.join();
    clearStop();
    EXPECT_EQ(status, kExitStopped + SIGINT);
    EXPECT_EQ(m_out.str(), "Stopped by SIGINT; /dev/null was written directly and ends early\n");
}

TEST_F(ConvertTest, MessagesNameTheArgumentAsGiven) {
    fs::create_directory(m_dir.path() / "sub");
    const std::string relative = m_dir.file("sub/../missing.bmp");
    EXPECT_EQ(run({out(), relative}), kExitFailure);
    EXPECT_EQ(m_out.str(), "Error Loading Image " + relative + ", Image must be a bitmap !\n");
}

TEST_F(ConvertTest, AFailureKeepsTheExistingOutputAndLeavesNoPartialFile) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string small = write("small.bmp", test::bmp24(test::patternPicture(320, 200)));
    for (const std::string& bad : {small, m_dir.file("missing.bmp")}) {
        SCOPED_TRACE(bad);
        test::writeBytes(out(), kOldContent);
        // The failure comes after frames were written, and with the first bitmap.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{out(), good, good, bad}, {out(), bad, good}}) {
            EXPECT_EQ(run(arguments), kExitFailure);
            EXPECT_EQ(test::readBytes(out()), kOldContent);
            EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "out.ani", "small.bmp"}));
        }
    }
}

TEST_F(ConvertTest, AFailedWriteIsReportedAndLeavesNoAnimation) {
    const std::string good = bitmap("good.bmp", 1);
    // In the header, inside the first frame, inside the second frame.
    for (const long long budget : {10LL, 100'000LL, 200'000LL}) {
        SCOPED_TRACE(budget);
        test::writeBytes(out(), kOldContent);
        m_out.str("");
        SaveFile::failWritesAfter(budget);
        const int status = run({out(), good, good});
        SaveFile::clearWriteFault();
        EXPECT_EQ(status, kExitFailure);
        EXPECT_EQ(m_out.str(), "EInOutError: " + out() + ": No space left on device\n");
        EXPECT_EQ(test::readBytes(out()), kOldContent);
        EXPECT_EQ(m_dir.names(), (Names{"good.bmp", "out.ani"}));
    }
}

TEST_F(ConvertTest, AnOutputThatCannotBeCreatedGivesTheErrorLine) {
    const std::string good = bitmap("good.bmp", 1);
    fs::create_directory(m_dir.path() / "folder.ani");
    struct Case {
        std::string output;
        std::string reason;
    };
    const Case cases[] = {
        {m_dir.file("no/such/folder/out.ani"), "No such file or directory"},
        {m_dir.file("folder.ani"), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        m_out.str("");
        m_opened.bitmaps();
        EXPECT_EQ(run({c.output, good}), kExitFailure);
        EXPECT_EQ(m_out.str(), "EInOutError: " + c.output + ": " + c.reason + "\n");
        EXPECT_TRUE(m_opened.bitmaps().empty());
    }
    EXPECT_EQ(m_dir.names(), (Names{"folder.ani", "good.bmp"}));
}

// A stream whose every write fails, like a standard output on a full disk.
class FailingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(ConvertTest, AStandardOutputThatFailsEndsWithFailure) {
    FailingBuffer buffer;
    std::ostream broken(&buffer);
    const std::string small = write("small.bmp", test::bmp24(test::patternPicture(320, 200)));
    EXPECT_EQ(runProgram({}, broken), kExitFailure);
    EXPECT_EQ(runProgram({out(), small}, broken), kExitFailure);
    EXPECT_EQ(m_dir.names(), Names{"small.bmp"});
}

}  // namespace
}  // namespace reelforge
