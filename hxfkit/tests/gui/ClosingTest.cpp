// Closing the window while jobs run: the question, staying, and quitting once they end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <future>

#include "GuiTestSupport.h"
#include "Window.h"
#include "hxf/jobs/FrontEnd.h"

namespace hxf::test {
namespace {

// A job that publishes a line, then waits until the test lets it go, then publishes another.
class HeldJob : public TThread {
public:
    explicit HeldJob(std::shared_future<void> released) : m_released(std::move(released)) {}

protected:
    void Execute() override {
        publish("held job started");
        m_released.wait();
        publish("held job ended");
    }

private:
    void publish(const std::string& line) {
        Synchronize([this, &line] { frontEnd().statusLog(line); });
    }

    std::shared_future<void> m_released;
};

QAbstractButton* quitWhenDone(QMessageBox& box) {
    return buttonWithRole(box, QMessageBox::AcceptRole);
}

QAbstractButton* stay(QMessageBox& box) {
    return buttonWithRole(box, QMessageBox::RejectRole);
}

class ClosingTest : public WindowTest {
protected:
    ClosingTest() { form->jobs().start(std::make_unique<HeldJob>(m_release.get_future().share())); }
    ~ClosingTest() override { letGo(); }

    void letGo() {
        if (!m_letGo) {
            m_letGo = true;
            m_release.set_value();
        }
    }

    const std::vector<std::string> kWholeLog{"held job ended", "held job started"};

private:
    std::promise<void> m_release;
    bool m_letGo = false;
};

TEST_F(ClosingTest, StayingKeepsTheWindowOpenAfterTheJobEnds) {
    MessageBoxAnswerer answerer(stay);
    EXPECT_FALSE(form->close());
    letGo();
    waitForJobs();
    QApplication::processEvents();

    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Question);
    EXPECT_TRUE(answerer.seen[0].text.contains(QLatin1Char('1')))
        << answerer.seen[0].text.toStdString();
    EXPECT_EQ(answerer.seen[0].buttons.size(), 2);
    EXPECT_EQ(answerer.seen[0].owner, form.get());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(logLines(), kWholeLog);
}

TEST_F(ClosingTest, QuittingWhenDoneServesTheJobToItsEndThenCloses) {
    MessageBoxAnswerer answerer(quitWhenDone);
    EXPECT_FALSE(form->close());
    QApplication::processEvents();
    EXPECT_TRUE(form->isVisible());  // the job still runs
    EXPECT_EQ(form->jobs().count(), 1u);

    letGo();
    waitUntil([this] { return !form->isVisible(); });
    EXPECT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(form->jobs().count(), 0u);
    EXPECT_EQ(logLines(), kWholeLog);
}

TEST_F(ClosingTest, JobThatEndsWhileTheQuestionIsOpenLetsTheWindowCloseAtOnce) {
    MessageBoxAnswerer answerer(quitWhenDone);
    answerer.whileOpen = [this](QMessageBox&) {
        letGo();
        waitForJobs();
    };
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(logLines(), kWholeLog);
}

TEST_F(ClosingTest, AskingAgainAndStayingCancelsTheEarlierQuit) {
    {
        MessageBoxAnswerer answerer(quitWhenDone);
        EXPECT_FALSE(form->close());
    }
    {
        MessageBoxAnswerer answerer(stay);
        EXPECT_FALSE(form->close());
    }
    letGo();
    waitForJobs();
    QApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
}

// The whole run of the window as hxfkit starts it: closed while an unpack runs, it ends once
// the unpack has written everything, and returns 0.
TEST(MainWindowRun, ClosedWhileAJobRunsEndsAfterTheJobWithStatusZero) {
    using Files = std::vector<std::pair<std::string, std::string>>;
    const Files files{{"a.bin", "aaaa"}, {"dir\\b.bin", std::string(300'000, 'b')}, {"c.bin", "c"}};
    TempDir dir;
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody(files)));
    auto chooser = std::make_unique<FakeChooser>();
    chooser->answers.push_back(QString::fromStdString(dir / "fw.hxf"));
    MessageBoxAnswerer answerer(quitWhenDone);
    QTimer::singleShot(0, [] {
        ASSERT_NE(Form1, nullptr);
        Form1->Button1->click();
        Form1->close();  // the job has not been served a line yet: the question comes
    });
    QTimer hangGuard;
    hangGuard.setSingleShot(true);
    QObject::connect(&hangGuard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the window did not end";
        QApplication::quit();
    });
    hangGuard.start(120'000);

    EXPECT_EQ(showMainWindow(std::move(chooser)), 0);

    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(readFile(dir / "out_hxf/a.bin"), files[0].second);
    EXPECT_EQ(readFile(dir / "out_hxf/dir/b.bin"), files[1].second);
    EXPECT_EQ(readFile(dir / "out_hxf/c.bin"), files[2].second);
}

}  // namespace
}  // namespace hxf::test
