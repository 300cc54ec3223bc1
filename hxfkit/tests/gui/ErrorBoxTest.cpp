// The application's error box: its text and title, and exceptions in a click handler.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <stdexcept>

#include "ErrorBox.h"
#include "GuiTestSupport.h"

namespace hxf::test {
namespace {

// The last character's code is set against '.', 0x2E: '!' (0x21) and ',' (0x2C) lie below it, '/'
// (0x2F) just above. The Chinese message ends in the byte 0xA5, which has to compare as unsigned:
// as a signed char it would be negative and get no stop.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    struct Case {
        std::string message;
        QString text;
    };
    const Case cases[] = {
        {"", ""},
        {"Thread creation error: out of memory", "Thread creation error: out of memory."},
        {"ends with a full stop.", "ends with a full stop."},
        {"ends with a bang!", "ends with a bang!"},     // '!' sorts before '.'
        {"ends with a comma,", "ends with a comma,"},   // so does ','
        {"ends with a slash/", "ends with a slash/."},  // '/' right after it
        {"ends with a digit 7", "ends with a digit 7."},
        {"文件打开的失败", "文件打开的失败."},  // bytes from 0x80 up
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorBoxText(c.message), c.text) << c.message;
    }
}

// The folder goes first, then everything from the first dot: "/opt/my.tool.bin" gives
// "my.tool.bin", then "my". The first letter keeps its case, so "hxfkit" is not raised to
// "Hxfkit". A name that starts with a dot leaves an empty title.
TEST(ApplicationTitle, IsTheProgramNameCutAtItsFirstDotWithLaterLettersInLowerCase) {
    const std::pair<QString, QString> cases[] = {
        {"/usr/bin/hxfkit", "hxfkit"},
        {"/opt/HXFKIT.EXE", "Hxfkit"},
        {"/opt/my.tool.bin", "my"},
        {"relative/Name", "Name"},
        {"/", ""},
        {"/opt/.hidden", ""},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(applicationTitle(path), title) << path.toStdString();
    }
}

using ClickErrorTest = WindowTest;

TEST_F(ClickErrorTest, ExceptionInAClickHandlerIsShownAndTheWindowGoesOn) {
    struct Case {
        std::function<void()> raise;
        QString text;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("the dialog failed"); }, "the dialog failed."},
        {[] { throw 42; }, ""},  // not a std::exception: a box without text
    };
    for (const Case& c : cases) {
        // A new answerer for each case starts with an empty record, so a size of 1 counts this
        // click's box alone.
        MessageBoxAnswerer answerer;
        chooser->raise = c.raise;
        form->Button2->click();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].text, c.text);
        EXPECT_EQ(answerer.seen[0].title,
                  applicationTitle(QCoreApplication::applicationFilePath()));
        EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(answerer.seen[0].buttons.size(), 1);
        // The chooser threw before it gave a path, so no job may have started.
        EXPECT_EQ(form->jobs().count(), 0u);
    }

    // The window still works.
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody({{"a.bin", "a"}})));
    chooser->answers.push_back(QString::fromStdString(dir / "fw.hxf"));
    form->Button1->click();
    waitForJobs();
    EXPECT_EQ(readFile(dir / "out_hxf/a.bin"), "a");
}

}  // namespace
}  // namespace hxf::test
