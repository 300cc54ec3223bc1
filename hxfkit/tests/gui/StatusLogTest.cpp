// The log's failure lines and saving the log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>
#include <filesystem>

#include "GuiTestSupport.h"
#include "StatusLog.h"
#include "hxf/jobs/TThread.h"
#include "hxf/names/StatusText.h"

namespace hxf::test {
namespace {

namespace fs = std::filesystem;

// Contrast of two colours as the web's accessibility guidelines compute it (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    // Undoes the gamma curve of each channel, then weights the channels by how bright they look to
    // the eye. White has luminance 1 and black 0, so their contrast is 1.05 / 0.05 = 21, and equal
    // colours give 1. The lighter one always goes on top, so the order of the arguments does not
    // matter.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One colour serves both light and dark themes, so it can be neither very light nor very dark. On
// white, 1.05 / (L + 0.05) must be at least 3, which limits its luminance L to 0.30; the dark
// backgrounds set the lower limit.
TEST(FailureColour, ReadsOnLightAndDarkBackgrounds) {
    for (const QColor background : {QColor(Qt::white), QColor(0xf0, 0xf0, 0xf0),
                                    QColor(0x1e, 0x1e, 0x1e), QColor(0x2b, 0x2b, 0x2b)}) {
        EXPECT_GE(contrast(kFailureColour, background), 3.0) << background.name().toStdString();
    }
}

// Each line of the log, top first, with whether it is shown in the failure colour.
std::vector<std::pair<std::string, bool>> shownLines(const QPlainTextEdit& log) {
    std::vector<std::pair<std::string, bool>> shown;
    for (QTextBlock block = log.document()->begin(); block.isValid(); block = block.next()) {
        // The empty block after the final line break is no line of the log. An empty block with
        // others after it is kept.
        if (block.text().isEmpty() && !block.next().isValid()) {
            break;
        }
        // Each fragment overwrites the flag, so the last one decides; a block without fragments
        // counts as not red.
        bool red = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            red = it.fragment().charFormat().foreground().color() == kFailureColour;
        }
        shown.emplace_back(block.text().toStdString(), red);
    }
    return shown;
}

using LogTest = WindowTest;

TEST_F(LogTest, JobLinesThatReportAFailureStandOut) {
    fs::create_directories(dir / "in_hxf");
    writeFile(dir / "in_hxf/a.bin", "a");
    // A FIFO is no regular file, and opening one to read normally blocks until a writer comes. It
    // stands between two ordinary files, so the run has something to take on either side of it.
    ASSERT_EQ(::mkfifo((dir / "in_hxf/pipe").c_str(), 0600), 0);
    writeFile(dir / "in_hxf/z.bin", "z");
    chooser->answers.push_back(dir / "fw.hxf");
    form->Button2->click();
    waitForJobs();

    const auto shown = shownLines(*form->Memo1);
    // Both lists leave out the empty block at the end, so their lengths must agree.
    ASSERT_EQ(shown.size(), logLines().size());
    int failures = 0;
    for (const auto& [line, red] : shown) {
        // Checked both ways: a failure shown in the plain colour fails the test, and so does an
        // ordinary line shown in red.
        EXPECT_EQ(red, text::isFailureLine(line)) << line;
        failures += red ? 1 : 0;
    }
    EXPECT_EQ(failures, 2) << "the FIFO is refused, so the image is not written";
}

TEST_F(LogTest, AKeptEditStandsOutAndTheCountDoesNot) {
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody({{"a.bin", "the image's"}})));
    fs::create_directories(dir / "out_hxf");
    writeFile(dir / "out_hxf/a.bin", "the user's edit");
    chooser->answers.push_back(dir / "fw.hxf");
    // Asked what becomes of the file there: kept, then written over (the first answer).
    const MessageBoxAnswerer answerer;
    form->Button1->click();
    waitForJobs();

    ASSERT_EQ(answerer.seen.size(), 1u);
    const auto shown = shownLines(*form->Memo1);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], std::make_pair(std::string(text::kUnpackDone), false));
    EXPECT_EQ(shown[1], std::make_pair(text::unpackCounts(1, 0, 0, 1), false));
    EXPECT_EQ(shown[3].first.rfind("修改过的文件已另存:" + dir / "out_hxf/a.bin->", 0), 0u)
        << shown[3].first;
    EXPECT_TRUE(shown[3].second) << "the kept line is shown in the failure colour";
    EXPECT_EQ(shown[4], std::make_pair(dir / "out_hxf/a.bin", false));
}

// The menu owns the action it returns, so the pointer is good only while the menu lives. Null
// means that no entry has this text.
QAction* saveAction(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->text() == QStringLiteral("Save log as…")) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(LogTest, SaveLogAsWritesEveryLineNewestFirstInUtf8AndKeepsThem) {
    form->showStatus(QStringLiteral("/fw/out_hxf/a.bin"));
    form->showStatus(QStringLiteral("文件写入失败:/fw/out_hxf/b.bin:No space left on device"),
                     true);
    form->showStatus(QStringLiteral("解包完成"));
    // The lines were shown in the opposite order; the last one shown comes first, and every line
    // ends in a break.
    const std::string expected =
        "解包完成\n文件写入失败:/fw/out_hxf/b.bin:No space left on device\n/fw/out_hxf/a.bin\n";
    writeFile(dir / "old.txt", "old content");

    // Covers a new file, an existing one whose longer or shorter old content must be gone, and a
    // name with Chinese letters, spaces and no ending, to which none is added.
    for (const std::string name : {"log.txt", "old.txt", "名字 with space"}) {
        const std::unique_ptr<QMenu> menu = form->createLogMenu();
        QAction* save = saveAction(*menu);
        ASSERT_NE(save, nullptr);
        chooser->answers.push_back(dir / name);
        save->trigger();
        EXPECT_EQ(readFile(dir / name), expected) << name;
        EXPECT_EQ(chooser->calls.back().dialog, "save");
        EXPECT_EQ(chooser->calls.back().filter, "Text file|*.txt");
    }
    EXPECT_EQ(form->Memo1->toPlainText().toStdString(), expected) << "no line is removed";
    // The folder's full listing is compared, so a leftover under any name would fail the test.
    EXPECT_EQ(listFiles(dir.path()),
              (std::vector<std::string>{"log.txt", "old.txt", "名字 with space"}))
        << "no temporary file is left";
}

TEST_F(LogTest, SaveLogAsRefusesWhatIsNoPlainFileAndSaysWhy) {
    form->showStatus(QStringLiteral("a line"));
    writeFile(dir / "kept.txt", "kept");
    fs::create_symlink(dir / "kept.txt", dir / "link.txt");
    fs::create_directories(dir / "folder");
    // A link to an existing file, a folder, and a file in a folder that does not exist. The checks
    // after the loop show that a refusal changes nothing: the link's target keeps its content, the
    // link is still a link, and the missing folder is not made.
    const std::string cases[] = {dir / "link.txt", dir / "folder", dir / "missing/log.txt"};
    for (const std::string& path : cases) {
        MessageBoxAnswerer answerer;
        chooser->answers.push_back(path);
        // The temporary menu lives until the end of this statement, so the action still exists
        // while its handlers run.
        saveAction(*form->createLogMenu())->trigger();
        ASSERT_EQ(answerer.seen.size(), 1u) << path;
        EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(answerer.seen[0].text.contains(QString::fromStdString(path))) << path;
    }
    EXPECT_EQ(readFile(dir / "kept.txt"), "kept");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // The refusal is told in the box alone; no line about it is added to the log.
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("a line\n"));
}

TEST_F(LogTest, ACancelledSaveWritesNothing) {
    form->showStatus(QStringLiteral("a line"));
    // An answer without a path stands for a cancelled dialog. The empty listing below also rules
    // out a file that was created and left empty.
    chooser->answers.push_back(std::nullopt);
    saveAction(*form->createLogMenu())->trigger();
    EXPECT_TRUE(listFiles(dir.path()).empty());
}

// A worker that publishes one line and is done.
class OneLineJob : public TThread {
public:
    explicit OneLineJob(std::string line) : m_line(std::move(line)) {}

protected:
    void Execute() override {
        // The line goes through Synchronize because it ends up in Memo1, and Qt allows widgets to
        // be touched only on the application's main thread.
        Synchronize([this] { showStatus(m_line); });
        setOutcome(Outcome::done());
    }

private:
    std::string m_line;
};

TEST_F(LogTest, AWindowsJobsWriteToItsOwnMemo1WhateverForm1Is) {
    TForm1 other(std::make_unique<FakeChooser>());
    // One round has the fixture's window as Form1 and one has none. A job that looked up Form1 to
    // find its log would write to the wrong window in the first round and have no window in the
    // second.
    for (TForm1* const installed : {form.get(), static_cast<TForm1*>(nullptr)}) {
        Form1 = installed;  // the window's front end took its Memo1 when it was made
        other.jobs().start(std::make_unique<OneLineJob>("/fw/out_hxf/a.bin"));
        other.jobs().waitForAll();
    }
    // Put back before the fixture takes its window down.
    Form1 = form.get();
    EXPECT_EQ(lines(other.Memo1->toPlainText()),
              (std::vector<std::string>{"/fw/out_hxf/a.bin", "/fw/out_hxf/a.bin"}));
    // The fixture's own log stays empty, which shows that neither line went to the window that was
    // Form1.
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
}  // namespace hxf::test
