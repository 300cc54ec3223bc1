// The Qt window's whole run, closed while a job runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "GuiTestSupport.h"
#include "Window.h"
#include "hxf/jobs/FrontEnd.h"

namespace hxf::test {
namespace {

QAbstractButton* quitWhenDone(QMessageBox& box) {
    return buttonWithRole(box, QMessageBox::AcceptRole);
}

// The whole run of the window as hxfkit starts it: closed while an unpack runs, it ends once
// the unpack has written everything, and returns 0.
TEST(MainWindowRun, ClosedWhileAJobRunsEndsAfterTheJobWithStatusZero) {
    using Files = std::vector<std::pair<std::string, std::string>>;
    const Files files{{"a.bin", "aaaa"}, {"dir\\b.bin", std::string(300'000, 'b')}, {"c.bin", "c"}};
    TempDir dir;
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody(files)));
    auto chooser = std::make_unique<FakeChooser>();
    chooser->answers.push_back(dir / "fw.hxf");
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
