// What every form of the window does: the two buttons, images dropped, the boxes, the log,
// closing while jobs run and the end of the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <future>

#include "ErrorBoxText.h"
#include "SharedWindowTest.h"
#include "SystemReasons.h"
#include "WindowTexts.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/names/StatusText.h"
#include "sys/PathSyntax.h"
#include "sys/RunningProgram.h"
#include "sys/StopSignals.h"

namespace hxf::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// An unpack publishes this line last, so it comes first in a log that is read newest first.
const std::string kUnpackDone = "解包完成";
// This line belongs to a good unpack too: it follows the last file, and the tests do not expect it
// among the failure lines.
const std::string kBadNameLength = "文件名长度不对";

// `path` with the system's separator between folders, as the jobs show paths.
std::string shown(std::string path) {
    // Images store names with backslashes while tests may write slashes, so both are replaced.
    std::replace(path.begin(), path.end(), '\\', sys::pathSeparator());
    std::replace(path.begin(), path.end(), '/', sys::pathSeparator());
    return path;
}

// The lines an unpack of an image with `files` publishes, newest first.
std::vector<std::string> unpackLinesNewestFirst(const std::string& outFolder, const Files& files) {
    // The three closing lines come first, then the files in reverse. For a.bin and c.txt the
    // result is done, counts, name length, c.txt, a.bin: five lines. Callers rely on the files
    // starting at index 3 and the counts standing at index 1.
    std::vector<std::string> expected{kUnpackDone, text::unpackCounts(files.size(), 0, 0, 0),
                                      kBadNameLength};
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        expected.push_back(sys::joinPath(outFolder, shown(it->first)));
    }
    return expected;
}

// Images in folders of their own, each with one file named after its folder.
std::vector<std::string> makeImages(const TempDir& dir, const std::vector<std::string>& names) {
    // The name "one" gives one/one.hxf, which holds one.bin with the content "one". Each unpack
    // writes to out_hxf beside its image, so separate folders keep the results apart.
    std::vector<std::string> images;
    for (const std::string& name : names) {
        std::filesystem::create_directories(pathOf(dir / name));
        images.push_back(dir / (name + "/" + name + ".hxf"));
        writeFile(images.back(), imageWithHeader(imageBody({{name + ".bin", name}})));
    }
    return images;
}

// Before any image, the user's documents folder (the home folder on Linux), never the
// program's own.
std::string expectedDialogFolder() {
    return sys::documentsFolder();
}

using WindowButtonsTest = SharedWindowTest;

TEST_F(WindowButtonsTest, UnpackShowsOpenDialogAndLogsTheImagesLinesNewestFirst) {
    // The three files cover a plain name, nested folders that have to be created, and an empty
    // file, which must still be logged and written.
    const Files files{{"a.bin", "xyz"}, {"sub\\deeper\\b.bin", "hello"}, {"c.txt", ""}};
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody(files)));
    chooser->answers.push_back(dir / "fw.hxf");

    window->clickUnpack();
    waitForJobs();

    ASSERT_EQ(chooser->calls.size(), 1u);
    EXPECT_EQ(chooser->calls[0].dialog, "open");
    EXPECT_EQ(chooser->calls[0].initDir, expectedDialogFolder());
    EXPECT_EQ(chooser->calls[0].filter, ".hxf filename|*.hxf");
    EXPECT_EQ(logLines(), unpackLinesNewestFirst(dir / "out_hxf", files));
    EXPECT_TRUE(window->failureLines().empty());
    EXPECT_EQ(readFile(dir / "out_hxf/a.bin"), "xyz");
    EXPECT_EQ(readFile(dir / "out_hxf/sub/deeper/b.bin"), "hello");
    EXPECT_EQ(readFile(dir / "out_hxf/c.txt"), "");
}

TEST_F(WindowButtonsTest, TheDialogsStartWhereTheLastImageWas) {
    const std::vector<std::string> images = makeImages(dir, {"chosen", "dropped", "saved"});
    // Opens a dialog just to see where it starts and cancels it, so the check itself starts no
    // job. The ASSERT leaves the lambda, not the whole test.
    const auto nextDialogStartsIn = [this](const std::string& folder) {
        const std::size_t before = chooser->calls.size();
        chooser->answers.push_back(std::nullopt);  // cancelled: no job
        window->clickRepack();
        ASSERT_EQ(chooser->calls.size(), before + 1);
        EXPECT_EQ(chooser->calls.back().initDir, folder);
    };
    nextDialogStartsIn(expectedDialogFolder());
    // Without this difference the check above could not tell the documents folder from the
    // program's own.
    EXPECT_NE(expectedDialogFolder(), sys::folderOf(sys::runningProgramPath()));

    chooser->answers.push_back(images[0]);
    window->clickUnpack();
    waitForJobs();
    nextDialogStartsIn(dir / "chosen");

    window->dropFiles({images[1]});
    waitForJobs();
    nextDialogStartsIn(dir / "dropped");

    // Saving the log moves the starting folder as well, although log.txt is no image.
    chooser->answers.push_back(dir / "saved/log.txt");
    window->chooseSaveLogAs();
    nextDialogStartsIn(dir / "saved");
}

TEST_F(WindowButtonsTest, RepackShowsSaveDialogAndBuildsTheImageFromInHxf) {
    std::filesystem::create_directories(pathOf(dir / "in_hxf/data"));
    writeFile(dir / "in_hxf/data/x.bin", "12345");
    writeFile(dir / "in_hxf/Boot.bin", "boot");
    // A name without an extension, of a file that does not exist yet, is taken as it is.
    const std::string target = dir / "new image";
    chooser->answers.push_back(target);

    window->clickRepack();
    waitForJobs();

    ASSERT_EQ(chooser->calls.size(), 1u);
    EXPECT_EQ(chooser->calls[0].dialog, "save");
    EXPECT_EQ(chooser->calls[0].initDir, expectedDialogFolder());
    EXPECT_EQ(chooser->calls[0].filter, ".hxf filename|*.hxf");
    const std::string image = readFile(target);
    // Two files with 9 bytes: "12345" has 5 and "boot" has 4. The checksum is read from the built
    // image itself, so the line must agree with what was written.
    const std::string count = text::packedCount(
        2, 9, image.size(),
        readLe32(reinterpret_cast<const std::uint8_t*>(image.data()) + kChecksumOffset));
    // Read from the bottom: the target is named first, then the files in the order they have in
    // the image. The log gives x.bin without its folder, while the image keeps data\x.bin.
    const std::vector<std::string> expected{"文件关闭",
                                            count,
                                            "打包结束,开始计算校验和.",
                                            "Addingx.bin打包",
                                            "AddingBoot.bin打包",
                                            "Adding" + target + "打包"};
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(image, imageWithHeader(imageBody({{"Boot.bin", "boot"}, {"data\\x.bin", "12345"}})));
}

TEST_F(WindowButtonsTest, TwoJobsRunSideBySideAndEveryLineOfBothReachesTheLog) {
    const Files first{{"one.bin", "1"}, {"two.bin", "22"}, {"three.bin", "333"}};
    const Files second{{"x\\four.bin", "4444"}, {"five.bin", "55555"}};
    std::filesystem::create_directories(pathOf(dir / "A"));
    std::filesystem::create_directories(pathOf(dir / "B"));
    writeFile(dir / "A/fw.hxf", imageWithHeader(imageBody(first)));
    writeFile(dir / "B/fw.hxf", imageWithHeader(imageBody(second)));
    chooser->answers.push_back(dir / "A/fw.hxf");
    chooser->answers.push_back(dir / "B/fw.hxf");

    // No line is served between the clicks (each job waits for its first), so both run.
    window->clickUnpack();
    window->clickUnpack();
    // Both jobs must still be counted here. Serving events between the clicks could let the first
    // one end and the test would no longer cover two at once.
    EXPECT_EQ(window->behaviour().jobs().count(), 2u);
    waitForJobs();

    const std::vector<std::string> log = logLines();
    for (const auto& [folder, files] :
         {std::pair{dir / "A/out_hxf", first}, {dir / "B/out_hxf", second}}) {
        // This job's lines stand in the log newest first, each whole, among the other's.
        const std::vector<std::string> own = unpackLinesNewestFirst(folder, files);
        std::vector<std::string> ownInLog;
        // The full paths of unpacked files begin with the job's own folder, which is how the lines
        // of two mixed jobs are told apart.
        std::copy_if(log.begin(), log.end(), std::back_inserter(ownInLog),
                     [&](const std::string& line) { return line.rfind(folder, 0) == 0; });
        EXPECT_EQ(ownInLog, std::vector<std::string>(own.begin() + 3, own.end())) << folder;
        // The jobs have 3 and 2 files, so their count lines differ and each must occur exactly
        // once.
        EXPECT_EQ(std::count(log.begin(), log.end(), own[1]), 1) << folder;
    }
    // Five file lines and three closing lines for each of the two jobs: 3 + 2 + 6 = 11.
    EXPECT_EQ(log.size(), first.size() + second.size() + 6);
    EXPECT_EQ(std::count(log.begin(), log.end(), kUnpackDone), 2);
    // Whichever job ends last, its final line is the newest in the log.
    EXPECT_EQ(log.front(), kUnpackDone);
    EXPECT_EQ(readFile(dir / "A/out_hxf/three.bin"), "333");
    EXPECT_EQ(readFile(dir / "B/out_hxf/x/four.bin"), "4444");
}

TEST_F(WindowButtonsTest, CancelledDialogStartsNoJobNotEvenWithTheLastChosenName) {
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody({{"a.bin", "a"}})));
    chooser->answers.push_back(dir / "fw.hxf");
    window->clickUnpack();
    waitForJobs();
    const std::vector<std::string> before = logLines();
    // One file line and the three closing lines. A changed log after the cancelled dialogs would
    // then show against a known start.
    ASSERT_EQ(before.size(), 4u);

    chooser->answers.push_back(std::nullopt);
    window->clickUnpack();
    EXPECT_EQ(window->behaviour().jobs().count(), 0u);
    chooser->answers.push_back(std::nullopt);
    window->clickRepack();
    EXPECT_EQ(window->behaviour().jobs().count(), 0u);

    EXPECT_EQ(chooser->calls.size(), 3u);
    EXPECT_EQ(logLines(), before);
    // A cancelled repack must leave the disk alone too, so no input folder may appear.
    EXPECT_FALSE(std::filesystem::exists(pathOf(dir / "in_hxf")));
}

TEST_F(WindowButtonsTest, ImageThatCannotBeOpenedShowsTheBoxWhileItsJobWaits) {
    chooser->answers.push_back(dir / "missing.hxf");
    std::size_t jobsWhileOpen = 0;
    // The count has to be taken while the box is open: once waitForJobs returns, the job has ended
    // and the number would be 0.
    window->whileBoxOpen = [&] { jobsWhileOpen = window->behaviour().jobs().count(); };

    window->clickUnpack();
    waitForJobs();

    ASSERT_EQ(window->seenBoxes.size(), 1u);
    const SeenBox& box = window->seenBoxes[0];
    EXPECT_EQ(box.text, "文件打开的失败");
    // Below the text: which image and why.
    EXPECT_EQ(box.detail, "cannot open " + dir / "missing.hxf" + ": " + missingFileReason());
    EXPECT_EQ(box.title, "出错");
    EXPECT_EQ(box.icon, SeenBox::Icon::None);
    EXPECT_EQ(box.buttons.size(), 1u);
    EXPECT_TRUE(box.ownedByWindow);
    EXPECT_EQ(jobsWhileOpen, 1u);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(WindowButtonsTest, ExceptionInAClickHandlerIsShownAndTheWindowGoesOn) {
    struct Case {
        std::function<void()> raise;
        std::string text;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("the dialog failed"); }, "the dialog failed."},
        {[] { throw 42; }, ""},  // not a std::exception: a box without text
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the size of 1 below counts the box of this case alone.
        window->seenBoxes.clear();
        chooser->raise = c.raise;
        window->clickRepack();
        ASSERT_EQ(window->seenBoxes.size(), 1u);
        EXPECT_EQ(window->seenBoxes[0].text, c.text);
        EXPECT_EQ(window->seenBoxes[0].title, applicationTitle(window->behaviour().programPath()));
        EXPECT_EQ(window->seenBoxes[0].icon, SeenBox::Icon::Error);
        EXPECT_EQ(window->seenBoxes[0].buttons.size(), 1u);
        // The chooser threw before a file was chosen, so no job may have been started.
        EXPECT_EQ(window->behaviour().jobs().count(), 0u);
    }

    // The window still works.
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody({{"a.bin", "a"}})));
    chooser->answers.push_back(dir / "fw.hxf");
    window->clickUnpack();
    waitForJobs();
    EXPECT_EQ(readFile(dir / "out_hxf/a.bin"), "a");
}

using WindowLogTest = SharedWindowTest;

TEST_F(WindowLogTest, FailureLinesStandOutAndTheOthersDoNot) {
    // The middle name leads out of out_hxf and is refused.
    writeFile(
        dir / "fw.hxf",
        imageWithHeader(imageBody({{"a.bin", "a"}, {"..\\escape.bin", "x"}, {"b.bin", "b"}})));
    chooser->answers.push_back(dir / "fw.hxf");
    window->clickUnpack();
    waitForJobs();

    const std::vector<std::string> failures = window->failureLines();
    ASSERT_FALSE(failures.empty());
    // Checks one direction: what the window marks is a failure line. The count further down checks
    // the other, that no failure line in the log is left unmarked.
    for (const std::string& line : failures) {
        EXPECT_TRUE(text::isFailureLine(line)) << line;
    }
    EXPECT_TRUE(std::any_of(failures.begin(), failures.end(), [](const std::string& line) {
        return line.find("escape.bin") != std::string::npos;
    }));
    const std::vector<std::string> log = logLines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), text::isFailureLine),
              static_cast<std::ptrdiff_t>(failures.size()));
}

TEST_F(WindowLogTest, SaveLogAsWritesEveryLineNewestFirst) {
    // Stored in GBK, shown and saved in UTF-8.
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody({{"\xC3\xFB\xD7\xD6.bin", "a"}})));
    chooser->answers.push_back(dir / "fw.hxf");
    window->clickUnpack();
    waitForJobs();
    chooser->answers.push_back(dir / "log.txt");

    window->chooseSaveLogAs();

    ASSERT_EQ(chooser->calls.size(), 2u);
    EXPECT_EQ(chooser->calls[1].dialog, "save");
    EXPECT_EQ(chooser->calls[1].filter, texts::kLogFilter);
    std::string expected;
    // The log is read after saving, so a line that was added once the file had been written would
    // break the comparison.
    for (const std::string& line : logLines()) {
        expected += line + "\n";
    }
    EXPECT_EQ(readFile(dir / "log.txt"), expected);
    EXPECT_NE(expected.find("名字.bin"), std::string::npos);
}

using WindowImagesTest = SharedWindowTest;

TEST_F(WindowImagesTest, ImagesGivenOrDroppedGetAnUnpackEachWithoutADialog) {
    const auto images = makeImages(dir, {"one", "two", "three"});
    // The first image takes the direct call and the others are dropped, so both ways in are
    // covered while jobs may overlap.
    window->behaviour().unpackImages({images[0]});
    writeFile(dir / "notes.txt", "not an image");
    // The text file stands between two images, so skipping it must not end the handling of the
    // rest of the drop.
    window->dropFiles({images[1], dir / "notes.txt", images[2]});
    waitForJobs();

    EXPECT_TRUE(chooser->calls.empty());
    for (const std::string name : {"one", "two", "three"}) {
        EXPECT_EQ(readFile(dir / (name + "/out_hxf/" + name + ".bin")), name);
    }
    EXPECT_FALSE(std::filesystem::exists(pathOf(dir / "out_hxf"))) << "notes.txt is no image";
    const std::vector<std::string> log = logLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), kUnpackDone), 3);
}

// A job that publishes a line, then waits until the test lets it go or a stop signal
// comes, then publishes another.
class HeldJob : public TThread {
public:
    // The future is shared with the fixture's promise, through which the test decides when the job
    // may end.
    explicit HeldJob(std::shared_future<void> released) : m_released(std::move(released)) {}

protected:
    void Execute() override {
        publish("held job started");
        // A stop signal does not wake a wait on the future, so the wait is cut into 5 ms pieces
        // with a look at the signal between them. A release that is already there wins over a
        // signal, and the last published line tells which way the job ended.
        while (m_released.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            if (sys::stopSignal() != 0) {
                publish("held job stopped");
                return;
            }
        }
        publish("held job ended");
    }

private:
    void publish(const std::string& line) {
        // The lambda holds the line by reference, so it must have run before Synchronize returns.
        Synchronize([this, &line] { frontEnd().statusLog(line); });
    }

    std::shared_future<void> m_released;
};

// Finds the button by its caption, so the order of the buttons does not matter. If it is missing,
// the failure is recorded and the index returned is one past the last button.
std::size_t pressQuitWhenDone(const SeenBox& box) {
    const auto found = std::find(box.buttons.begin(), box.buttons.end(), texts::kQuitWhenDone);
    EXPECT_NE(found, box.buttons.end());
    return static_cast<std::size_t>(found - box.buttons.begin());
}

// The counterpart that refuses to quit; a test switches between the two through window->answer
// before it closes the window.
std::size_t pressStay(const SeenBox& box) {
    const auto found = std::find(box.buttons.begin(), box.buttons.end(), texts::kStay);
    EXPECT_NE(found, box.buttons.end());
    return static_cast<std::size_t>(found - box.buttons.begin());
}

class WindowClosingTest : public SharedWindowTest {
protected:
    // The base constructor has run by now, so the window exists. Each test of this fixture
    // therefore begins with one running job.
    WindowClosingTest() {
        window->behaviour().jobs().start(std::make_unique<HeldJob>(m_release.get_future().share()));
    }
    // The job is released before the base destructor waits for it; otherwise that wait would have
    // nothing to end it. The stop signal outlives a test, and one left set would stop the held job
    // of the next.
    ~WindowClosingTest() override {
        letGo();
        sys::clearStopSignal();
    }

    void letGo() {
        // Setting a promise twice throws, and the destructor calls this again after a test has
        // already let the job go.
        if (!m_letGo) {
            m_letGo = true;
            m_release.set_value();
        }
    }

    const std::vector<std::string> kWholeLog{"held job ended", "held job started"};

private:
    // Destroyed before the base destructor waits for jobs. That is no problem for the job, whose
    // future keeps the shared state and the value set in it.
    std::promise<void> m_release;
    bool m_letGo = false;
};

TEST_F(WindowClosingTest, StayingKeepsTheWindowOpenAfterTheJobEnds) {
    window->answer = pressStay;
    EXPECT_FALSE(window->close());
    letGo();
    waitForJobs();
    // Serves what is still queued after the job's end, so that a close wrongly left pending would
    // show before isOpen is checked.
    window->serveEvents();

    ASSERT_EQ(window->seenBoxes.size(), 1u);
    const SeenBox& box = window->seenBoxes[0];
    EXPECT_EQ(box.icon, SeenBox::Icon::Question);
    EXPECT_EQ(box.title, texts::kCaption);
    // The question tells how many jobs are running, here 1.
    EXPECT_NE(box.text.find('1'), std::string::npos) << box.text;
    EXPECT_EQ(box.buttons.size(), 2u);
    EXPECT_TRUE(box.ownedByWindow);
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(logLines(), kWholeLog);
}

TEST_F(WindowClosingTest, QuittingWhenDoneServesTheJobToItsEndThenCloses) {
    window->answer = pressQuitWhenDone;
    // Choosing to quit still refuses this close, because the window must stay to serve the job's
    // remaining lines.
    EXPECT_FALSE(window->close());
    window->serveEvents();
    EXPECT_TRUE(window->isOpen());  // the job still runs
    EXPECT_EQ(window->behaviour().jobs().count(), 1u);

    letGo();
    // Waiting for the jobs would not be enough: the window closes by itself after the last one has
    // ended, without a second question.
    waitUntil([this] { return !window->isOpen(); });
    EXPECT_EQ(window->seenBoxes.size(), 1u);
    EXPECT_EQ(window->behaviour().jobs().count(), 0u);
    EXPECT_EQ(logLines(), kWholeLog);
}

TEST_F(WindowClosingTest, JobThatEndsWhileTheQuestionIsOpenLetsTheWindowCloseAtOnce) {
    window->answer = pressQuitWhenDone;
    // The job ends inside the box, before the answer is returned. With nothing left to wait for,
    // the same call to close succeeds and no later event is needed.
    window->whileBoxOpen = [this] {
        letGo();
        waitForJobs();
    };
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(logLines(), kWholeLog);
}

TEST_F(WindowClosingTest, AskingAgainAndStayingCancelsTheEarlierQuit) {
    window->answer = pressQuitWhenDone;
    EXPECT_FALSE(window->close());
    // The latest answer counts. If the first one stayed in force, the window would close as soon
    // as the job was released.
    window->answer = pressStay;
    EXPECT_FALSE(window->close());
    letGo();
    waitForJobs();
    window->serveEvents();
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(window->seenBoxes.size(), 2u);
}

TEST_F(WindowClosingTest, TheSessionsEndStopsTheJobsAndClosesOnceTheyHaveEnded) {
    // The job is not let go here, so the stop signal is what ends it; the line "held job stopped"
    // in the log proves that path.
    window->endSession();
    waitUntil([this] { return !window->isOpen(); });
    EXPECT_EQ(window->behaviour().jobs().count(), 0u);
    EXPECT_TRUE(window->seenBoxes.empty()) << "no question at the session's end";
    EXPECT_EQ(logLines(), (std::vector<std::string>{"held job stopped", "held job started"}));
}

}  // namespace
}  // namespace hxf::test
