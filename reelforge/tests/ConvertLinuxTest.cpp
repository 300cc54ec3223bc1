// The plain conversion where Linux alone sets the scene or looks on: which bitmaps the run
// opened (inotify), links, FIFOs, stop signals, /dev/null, /proc/self/exe and Qt's pictures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ConvertFixture.h"
#include "ExitStatus.h"
#include "Interruption.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;
using test::Rgb;
using test::TestPicture;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using test::expectedRecord;
using test::frameCountOf;
using test::recordAt;

using test::kOldContent;

// The names of the files opened in a folder, in the order they were opened, as the kernel
// reports them: which bitmaps a run read, seen from outside the program.
class OpenedFiles {
public:
    // Non-blocking, so that bitmaps() can empty the queue and return instead of waiting for the
    // next event. If inotify_init1 fails, adding the watch to descriptor -1 fails as well, and the
    // one expectation reports both.
    explicit OpenedFiles(const fs::path& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN), 0);
    }
    ~OpenedFiles() { ::close(m_fd); }
    // The object owns its descriptor; a copy would close it a second time.
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // The bitmaps (names ending in ".bmp") opened since the last call. The kernel reports a
    // file opened twice in a row once.
    Names bitmaps() {
        Names names;
        // Aligned because events are read in place through an inotify_event pointer. The size
        // leaves room for an event with the longest file name, without which read would fail.
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        // With nothing queued the read gives -1, which ends the loop; an error ends it the same
        // way.
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event about the watched folder itself carries no name and has len 0.
                const std::string name = event->len > 0 ? event->name : "";
                if (name.ends_with(".bmp")) {
                    names.push_back(name);
                }
                // Events vary in length, as len counts the name with its padding: an event with
                // len 16 takes 32 bytes, so the next one starts there.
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
    // The captures are copies, as the thread runs on after this function has returned and its
    // parameters are gone.
    return std::thread([fifo, signal, bitmap] {
        // Opening a FIFO for writing blocks until a reader opens it. The run must therefore reach
        // this file, or joining the thread would wait for ever.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        // The request comes before the bitmap's bytes: the reader is still waiting for data, so
        // the load cannot have finished when the stop is set.
        requestStop(signal);
        if (writer >= 0) {
            // The pixels alone are 320 × 240 × 3 = 230,400 bytes, more than a pipe holds by
            // default, so the write returns only once the reader has taken most of them.
            EXPECT_EQ(::write(writer, bitmap.data(), bitmap.size()),
                      static_cast<ssize_t>(bitmap.size()));
            ::close(writer);
        }
    });
}

// Adds FIFOs and a watch on the test's folder to the shared fixture. The watch starts before the
// test body, so it also records the opens by which a test writes its own files; tests call
// m_opened.bitmaps() and drop the result just before a run to count only that run's opens.
class ConvertLinuxTest : public test::ConvertFixture {
protected:
    std::string fifo(const std::string& name) {
        EXPECT_EQ(::mkfifo(m_dir.file(name).c_str(), 0600), 0);
        return m_dir.file(name);
    }

    // Base classes are constructed before members, so the folder exists when the watch is placed
    // on it.
    OpenedFiles m_opened{m_dir.path()};
};

TEST_F(ConvertLinuxTest, FewerThanTwoArgumentsPrintTheUsageLineAndTouchNothing) {
    // The program names itself by its full path. The run happens inside the test's process, so the
    // link read here leads to the same executable.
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

TEST_F(ConvertLinuxTest, BitmapsOfTheWrongSizeStopTheRun) {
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
        // Writing the case's file has just opened it; that event is dropped here.
        m_opened.bitmaps();
        // The wrong bitmap comes first, so the list of opened files must hold it alone: a good.bmp
        // in it would mean that the run went on.
        EXPECT_EQ(run({out(), path, good, good}), kExitFailure);
        EXPECT_EQ(m_out.str(), "Wrong image dimensions for " + path + ", image must be 320x240\n");
        EXPECT_EQ(m_opened.bitmaps(), Names{c.name});
        EXPECT_FALSE(fs::exists(out()));
    }
}

TEST_F(ConvertLinuxTest, BitmapsThatCannotBeLoadedStopTheRun) {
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

TEST_F(ConvertLinuxTest, AnOutputThatIsAPictureOrAnInputIsNeverReplaced) {
    const std::string a = bitmap("frame_00.bmp", 1);
    const std::string b = bitmap("frame_01.bmp", 2);
    const std::string text = "no picture\n";
    const std::string words = write("words.txt", Bytes(text.begin(), text.end()));
    // Two names for one file, which no comparison of path spellings could reveal. The content is
    // plain text, so the refusal must come from the input check and not from the picture check.
    fs::create_hard_link(words, m_dir.path() / "hard.ani");
    // The target is relative to the link's own folder, so the link leads to the second bitmap.
    // That file is both a picture and an input, and the expected message is the one about inputs.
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
    // The folder must exist for "sub/.." to resolve, and it is made before the names are listed so
    // that both listings contain it.
    fs::create_directory(m_dir.path() / "sub");
    const Names before = m_dir.names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // Reading the old content opens the output, which may itself be a .bmp, so it has to come
        // before the events are dropped.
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

TEST_F(ConvertLinuxTest, AStopRequestEndsTheRunAndLeavesNoPartialFile) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string waiting = fifo("waiting.bmp");
    const std::string removed =
        "; the unfinished animation was removed, " + out() + " is as it was";
    struct Case {
        bool existing;
        // The load during which the signal comes; 0 for one before the run.
        std::size_t stopAtLoad;
        // The message after the signal's name.
        std::string tail;
        Names opened;
    };
    // The first case loads good.bmp twice, which is reported once, and stops in the third load.
    // The second stops in the first load with an older output in place. The third is stopped
    // before it starts and opens no bitmap.
    const Case cases[] = {{false, 3, removed, {"good.bmp", "waiting.bmp"}},
                          {true, 1, removed, {"waiting.bmp"}},
                          {false, 0, "; nothing was written", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAtLoad);
        // The second case leaves its out.ani behind, and the third expects none.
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
            // The output is argument 0, so the index equals the number of the load: 3 replaces the
            // third bitmap.
            arguments[c.stopAtLoad] = waiting;
            stopper = stopWhileLoading(waiting, SIGTERM, test::bmp24(m_pictures["good.bmp"]));
        }
        const int status = run(arguments);
        // A std::thread destroyed while still joinable ends the process, so the join comes before
        // any check; in the last case no thread was started.
        if (stopper.joinable()) {
            stopper.join();
        }
        // The request outlasts the run, and without this the next case would be stopped before its
        // first load.
        clearStop();
        EXPECT_EQ(status, kExitStopped + SIGTERM);
        EXPECT_EQ(m_out.str(), "Stopped by SIGTERM" + c.tail + "\n");
        // The writing thread opens the FIFO in the same folder too. Its event and the reader's
        // follow each other and are alike, so the name appears once.
        EXPECT_EQ(m_opened.bitmaps(), c.opened);
        if (c.existing) {
            EXPECT_EQ(test::readBytes(out()), kOldContent);
        }
        EXPECT_EQ(m_dir.names(), (c.existing ? Names{"good.bmp", "out.ani", "waiting.bmp"}
                                             : Names{"good.bmp", "waiting.bmp"}));
    }
}

TEST_F(ConvertLinuxTest, AStoppedRunSaysThatADeviceWrittenDirectlyEndsEarly) {
    const std::string good = bitmap("good.bmp", 1);
    const std::string waiting = fifo("waiting.bmp");
    // Started before the run, which blocks on opening the FIFO until this thread opens the other
    // end.
    std::thread stopper = stopWhileLoading(waiting, SIGINT, test::bmp24(m_pictures["good.bmp"]));
    const int status = run({"/dev/null", good, waiting});
    stopper.join();
    clearStop();
    EXPECT_EQ(status, kExitStopped + SIGINT);
    EXPECT_EQ(m_out.str(), "Stopped by SIGINT; /dev/null was written directly and ends early\n");
}

TEST_F(ConvertLinuxTest, AnOutputThatCannotBeCreatedGivesTheErrorLine) {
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
        // The output is tried before any bitmap is loaded, so a bad output name costs no decoding.
        EXPECT_TRUE(m_opened.bitmaps().empty());
    }
    EXPECT_EQ(m_dir.names(), (Names{"folder.ani", "good.bmp"}));
}

}  // namespace
}  // namespace reelforge
