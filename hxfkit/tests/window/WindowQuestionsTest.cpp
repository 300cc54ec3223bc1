// What every form of the window asks before a job writes: which folder a repack packs, and
// what an unpack does with the files already in out_hxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "SharedWindowTest.h"
#include "WindowTexts.h"
#include "hxf/names/StatusText.h"
#include "sys/PathSyntax.h"
#include "sys/StopSignals.h"

namespace hxf::test {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::pair<std::string, std::string>>;

const std::string kCancelled(text::kCancelled);

// Presses the button captioned `caption`; fails the test when the box has none.
std::function<std::size_t(const SeenBox&)> press(std::string_view caption) {
    return [caption = std::string(caption)](const SeenBox& box) {
        const auto found = std::find(box.buttons.begin(), box.buttons.end(), caption);
        EXPECT_NE(found, box.buttons.end()) << caption << " in " << box.text;
        return static_cast<std::size_t>(found - box.buttons.begin());
    };
}

void expectQuestion(const SeenBox& box, const std::string& text, const std::string& about,
                    const std::vector<std::string_view>& buttons) {
    EXPECT_EQ(box.title, texts::kCaption);
    EXPECT_EQ(box.text, text);
    EXPECT_NE(box.detail.find(about), std::string::npos) << "the box names " << about;
    EXPECT_EQ(box.icon, SeenBox::Icon::Question);
    EXPECT_TRUE(box.ownedByWindow);
    std::vector<std::string> expected(buttons.begin(), buttons.end());
    std::vector<std::string> shown = box.buttons;
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected);
}

void makeTree(const TempDir& dir, const std::string& folder, const Files& files) {
    for (const auto& [name, bytes] : files) {
        fs::create_directories(pathOf(sys::folderOf(dir / (folder + "/" + name))));
        writeFile(dir / (folder + "/" + name), bytes);
    }
}

// Makes every file of `folder` an hour older, as yesterday's tree is.
void ageTree(const TempDir& dir, const std::string& folder) {
    for (const auto& item : fs::recursive_directory_iterator(pathOf(dir / folder))) {
        fs::last_write_time(item.path(), fs::last_write_time(item.path()) - std::chrono::hours(1));
    }
}

class WindowRepackQuestionTest : public SharedWindowTest {
protected:
    // Repacks `work`/fw.hxf from the window, pressing `answer` in the one question it asks;
    // that question.
    SeenBox repackAnswering(const TempDir& work, std::string_view answer) {
        window->seenBoxes.clear();
        window->answer = press(answer);
        chooser->answers.push_back(work / "fw.hxf");
        window->clickRepack();
        waitForJobs();
        EXPECT_EQ(window->seenBoxes.size(), 1u);
        return window->seenBoxes.empty() ? SeenBox{} : window->seenBoxes[0];
    }

    // The image holds `entries`; nothing: no image was written, and the log says so.
    void expectImage(const TempDir& work, const std::optional<Files>& entries) {
        if (!entries) {
            EXPECT_FALSE(fs::exists(pathOf(work / "fw.hxf")));
            EXPECT_EQ(logLines().front(), kCancelled);
        } else {
            EXPECT_EQ(entriesOf(readFile(work / "fw.hxf")), *entries);
        }
    }
};

TEST_F(WindowRepackQuestionTest, AsksWhichFolderWhenOutHxfHoldsNewerFilesAndPacksTheAnswer) {
    const Files packed{{"old.bin", "yesterday"}};
    const Files unpacked{{"old.bin", "today"}, {"sub/new.bin", "new"}};
    struct Case {
        std::string_view answer;
        std::optional<Files> imageHolds;  // nothing: no image
    };
    const Case cases[] = {
        {text::kPackUnpacked, Files{{"old.bin", "today"}, {"sub\\new.bin", "new"}}},
        {text::kPackPacked, Files{{"old.bin", "yesterday"}}},
        {text::kCancel, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer));
        const TempDir work;
        makeTree(work, "in_hxf", packed);
        ageTree(work, "in_hxf");
        makeTree(work, "out_hxf", unpacked);

        const SeenBox box = repackAnswering(work, c.answer);

        expectQuestion(box, text::newerUnpackedQuestion(2), work / "fw.hxf",
                       {text::kPackUnpacked, text::kPackPacked, text::kCancel});
        expectImage(work, c.imageHolds);
    }
}

TEST_F(WindowRepackQuestionTest, AsksNothingWhenInHxfIsTheNewer) {
    makeTree(dir, "out_hxf", {{"a.bin", "unpacked"}});
    ageTree(dir, "out_hxf");
    makeTree(dir, "in_hxf", {{"a.bin", "edited"}});
    chooser->answers.push_back(dir / "fw.hxf");

    window->clickRepack();
    waitForJobs();

    EXPECT_TRUE(window->seenBoxes.empty());
    EXPECT_EQ(entriesOf(readFile(dir / "fw.hxf")), (Files{{"a.bin", "edited"}}));
}

TEST_F(WindowRepackQuestionTest, WithNothingInInHxfAsksBeforeWritingAnImageWithNoEntries) {
    struct Case {
        bool outHxf;  // an unpacked out_hxf lies beside
        std::string_view question;
        std::string_view answer;
        std::optional<Files> imageHolds;  // nothing: no image
    };
    const std::string_view write = text::kWriteEmpty;
    const Case cases[] = {
        {true, text::kPackUnpackedInstead, text::kPackUnpacked, Files{{"a", "x"}}},
        {true, text::kPackUnpackedInstead, text::kCancel, std::nullopt},
        {false, text::kEmptyImageQuestion, write, Files{}},
        {false, text::kEmptyImageQuestion, text::kCancel, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.question) + " " + std::string(c.answer));
        const TempDir work;
        if (c.outHxf) {
            makeTree(work, "out_hxf", {{"a", "x"}});
        }

        const SeenBox box = repackAnswering(work, c.answer);

        const std::string_view other = c.outHxf ? text::kPackUnpacked : write;
        expectQuestion(box, std::string(c.question), work / "fw.hxf", {other, text::kCancel});
        expectImage(work, c.imageHolds);
    }
}

class WindowUnpackQuestionTest : public SharedWindowTest {
protected:
    WindowUnpackQuestionTest() {
        writeFile(dir / "fw.hxf",
                  imageWithHeader(imageBody(
                      {{"edited.bin", "the image's"}, {"same.bin", "same"}, {"new.bin", "new"}})));
        makeTree(dir, "out_hxf", {{"edited.bin", "the user's edit"}, {"same.bin", "same"}});
        chooser->answers.push_back(dir / "fw.hxf");
    }

    std::vector<std::string> outFiles() { return listFiles(pathOf(dir / "out_hxf")); }
    const std::string edited = dir / "out_hxf/edited.bin";
};

TEST_F(WindowUnpackQuestionTest, AsksWhatBecomesOfTheFilesThereAndDoesIt) {
    window->answer = press(text::kLeaveThem);
    window->clickUnpack();
    waitForJobs();

    ASSERT_EQ(window->seenBoxes.size(), 1u);
    expectQuestion(window->seenBoxes[0], text::filesThereQuestion(2), dir / "fw.hxf",
                   {text::kKeepThenWrite, text::kLeaveThem, text::kCancel});
    // The edit stays where it was and nothing is kept; the rest is written.
    EXPECT_EQ(readFile(edited), "the user's edit");
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"edited.bin", "new.bin", "same.bin"}));
    const std::vector<std::string> log = logLines();
    EXPECT_EQ(log[1], text::unpackCounts(2, 0, 1, 0));
    EXPECT_NE(std::find(log.begin(), log.end(), text::modifiedLeft(edited)), log.end());
    EXPECT_EQ(window->failureLines(), (std::vector<std::string>{text::modifiedLeft(edited)}));
}

TEST_F(WindowUnpackQuestionTest, KeepingThenWritingOverIsTheCommandLinesRule) {
    window->answer = press(text::kKeepThenWrite);
    window->clickUnpack();
    waitForJobs();

    ASSERT_EQ(window->seenBoxes.size(), 1u);
    EXPECT_EQ(readFile(edited), "the image's");
    const std::vector<std::string> files = outFiles();
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].rfind(".kept/", 0), 0u) << files[0];
    EXPECT_EQ(logLines()[1], text::unpackCounts(3, 0, 0, 1));
}

TEST_F(WindowUnpackQuestionTest, CancelOrAStopWhileAskedWritesNothing) {
    window->answer = press(text::kCancel);
    window->clickUnpack();
    waitForJobs();
    EXPECT_EQ(logLines(), (std::vector<std::string>{kCancelled}));

    // The session ends while the question is open: the question goes, as a cancel.
    struct ClearStop {
        ~ClearStop() { sys::clearStopSignal(); }
    } clearStop;
    chooser->answers.push_back(dir / "fw.hxf");
    window->answer = press(text::kKeepThenWrite);
    window->whileBoxOpen = [this] {
        window->endSession();
        waitUntil([this] { return !window->isOpen(); });
    };
    window->clickUnpack();
    waitUntil([this] { return !window->isOpen(); });

    EXPECT_EQ(window->seenBoxes.size(), 2u);
    EXPECT_EQ(logLines(), (std::vector<std::string>{kCancelled, kCancelled}));
    EXPECT_EQ(readFile(edited), "the user's edit");
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"edited.bin", "same.bin"}));
}

TEST_F(WindowUnpackQuestionTest, OtherJobsGoOnWhileAQuestionIsOpen) {
    fs::create_directories(pathOf(dir / "other"));
    writeFile(dir / "other/fw.hxf", imageWithHeader(imageBody({{"b.bin", "b"}})));
    window->answer = press(text::kCancel);
    window->whileBoxOpen = [this] {
        window->behaviour().unpackImages({dir / "other/fw.hxf"});
        waitUntil([this] { return window->behaviour().jobs().count() == 1; });
    };
    window->clickUnpack();
    waitForJobs();

    EXPECT_EQ(window->seenBoxes.size(), 1u);
    EXPECT_EQ(readFile(dir / "other/out_hxf/b.bin"), "b");
    EXPECT_EQ(logLines().front(), kCancelled);
    EXPECT_FALSE(fs::exists(pathOf(dir / "out_hxf/new.bin")));
}

TEST_F(WindowUnpackQuestionTest, AsksNothingWhenNoFileOfTheImageIsThere) {
    fs::remove_all(pathOf(dir / "out_hxf"));
    makeTree(dir, "out_hxf", {{"other.bin", "not in the image"}});
    window->clickUnpack();
    waitForJobs();

    EXPECT_TRUE(window->seenBoxes.empty());
    EXPECT_EQ(readFile(dir / "out_hxf/edited.bin"), "the image's");
}

}  // namespace
}  // namespace hxf::test
