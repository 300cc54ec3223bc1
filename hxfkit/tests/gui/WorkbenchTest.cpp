// The workbench window over small images made here: its title, verdict, tree, entry pane,
// find field, the error box of an image it cannot open and the bar of an image changed on
// disk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "hxf/workbench/WorkbenchText.h"
#include "workbench/Workbenches.h"

namespace hxf::test {
namespace {

using gui::Workbenches;
using gui::WorkbenchTreeModel;
using gui::WorkbenchWindow;
using Files = std::vector<std::pair<std::string, std::string>>;

const std::string kBinary = std::string("\x00\x01\x02\xff", 4) + "ABCDEFGHIJKLMNOP";

std::string imageOf(const Files& files) {
    return imageWithHeader(imageBody(files));
}

class WorkbenchTest : public ::testing::Test {
protected:
    ~WorkbenchTest() override {
        for (WorkbenchWindow* window : Workbenches::instance().windows()) {
            window->close();
        }
        waitUntil([] { return Workbenches::instance().windows().empty(); });
    }

    // Opens `files` as DIR/name and waits until the window has read it.
    WorkbenchWindow* open(const Files& files, const std::string& name = "fw.hxf") {
        writeFile(dir / name, imageOf(files));
        WorkbenchWindow* window = Workbenches::instance().open(QString::fromStdString(dir / name));
        waitUntil([window] { return !window->reading() && window->isVisible(); });
        return window;
    }

    static QModelIndex row(WorkbenchWindow* window, const QStringList& names) {
        const WorkbenchTreeModel* model = window->treeModel();
        QModelIndex at;
        for (const QString& name : names) {
            const int rows = model->rowCount(at);
            QModelIndex found;
            for (int i = 0; i < rows && !found.isValid(); ++i) {
                if (model->index(i, 0, at).data().toString() == name) {
                    found = model->index(i, 0, at);
                }
            }
            if (!found.isValid()) {
                ADD_FAILURE() << "no row " << name.toStdString();
                return {};
            }
            at = found;
        }
        return at;
    }

    static QStringList rowsOf(WorkbenchWindow* window, const QModelIndex& folder, int column) {
        QStringList texts;
        const WorkbenchTreeModel* model = window->treeModel();
        for (int i = 0; i < model->rowCount(folder); ++i) {
            texts.append(model->index(i, column, folder).data().toString());
        }
        return texts;
    }

    static QString selectedName(WorkbenchWindow* window) {
        return window->tree()->currentIndex().siblingAtColumn(0).data().toString();
    }

    static void activate(WorkbenchWindow* window) {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    TempDir dir;
    const workbench::Language language = gui::uiLanguage();
};

const Files kFiles = {
    {"boot.cfg", "a=1\n"}, {"sys\\readme.txt", "hello\nworld\n"}, {"sys\\logo.bin", kBinary}};

TEST_F(WorkbenchTest, TheTitleNamesTheImageAndTheVerdictIsTheModels) {
    WorkbenchWindow* window = open(kFiles);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("fw.hxf - hxfkit"));
    ASSERT_GT(window->checks()->count(), 0);
    EXPECT_EQ(
        window->verdictLine()->text().toStdString(),
        workbench::text::allPassed(language, static_cast<std::size_t>(window->checks()->count())));
    EXPECT_EQ(window->verdictNote()->text().toStdString(),
              workbench::text::structureOnly(language));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              gui::labelsFor(language).entriesRead.arg(QStringLiteral("fw.hxf")).arg(3));
}

TEST_F(WorkbenchTest, EveryActionHasItsKeyAndCtrlWClosesTheWindow) {
    QPointer<WorkbenchWindow> window = open(kFiles);
    const gui::WorkbenchLabels& labels = gui::labelsFor(language);
    const std::pair<QString, QKeySequence> keys[] = {
        {labels.openAction, QKeySequence::Open},
        {labels.reloadAction, QKeySequence(Qt::Key_F5)},
        {labels.closeAction, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {labels.findAction, QKeySequence::Find},
    };
    QList<QAction*> actions;
    for (QAction* menu : window->menuBar()->actions()) {
        actions.append(menu->menu()->actions());
    }
    for (const auto& [text, key] : keys) {
        const auto found =
            std::find_if(actions.begin(), actions.end(),
                         [&text](const QAction* action) { return action->text() == text; });
        ASSERT_NE(found, actions.end()) << text.toStdString();
        EXPECT_EQ((*found)->shortcut(), key) << text.toStdString();
    }
    activate(window);
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    waitUntil([&window] { return window.isNull(); });
}

TEST_F(WorkbenchTest, TheTreeShowsFoldersAndTheirEntriesWithSizeAndKind) {
    WorkbenchWindow* window = open(kFiles);
    EXPECT_EQ(rowsOf(window, {}, WorkbenchTreeModel::Name),
              (QStringList{QStringLiteral("boot.cfg"), QStringLiteral("sys")}));
    const QModelIndex sys = row(window, {QStringLiteral("sys")});
    EXPECT_TRUE(window->treeModel()->hasChildren(sys));
    EXPECT_EQ(rowsOf(window, sys, WorkbenchTreeModel::Name),
              (QStringList{QStringLiteral("logo.bin"), QStringLiteral("readme.txt")}));
    EXPECT_EQ(rowsOf(window, sys, WorkbenchTreeModel::Size),
              (QStringList{QString::number(kBinary.size()), QStringLiteral("12")}));
    const QStringList kinds = rowsOf(window, sys, WorkbenchTreeModel::Kind);
    EXPECT_EQ(kinds.value(0).toStdString(),
              workbench::describe({.kind = workbench::DataKind::Kind::Data}, language));
    EXPECT_EQ(kinds.value(1).toStdString(),
              workbench::describe({.kind = workbench::DataKind::Kind::Text}, language));
    EXPECT_FALSE(window->treeModel()->hasChildren(row(window, {QStringLiteral("boot.cfg")})));
    // A folder counts the entries below it, in its row and in the pane.
    const gui::WorkbenchLabels& labels = gui::labelsFor(language);
    EXPECT_EQ(rowsOf(window, {}, WorkbenchTreeModel::Size).value(1),
              QStringLiteral("2 ") + labels.entries.toLower());
    window->tree()->setCurrentIndex(sys);
    EXPECT_TRUE(window->pane()
                    ->details()
                    ->text()
                    .split(QLatin1Char('\n'))
                    .contains(labels.entries + QStringLiteral(": 2")));
}

TEST_F(WorkbenchTest, SelectingAnEntryFillsThePaneWithItsNamesLengthAndContent) {
    const struct {
        QStringList path;
        QString storedName;
        std::size_t length;
        QString content;
    } cases[] = {
        {{"sys", "readme.txt"}, "sys\\readme.txt", 12, "hello\nworld\n"},
        {{"sys", "logo.bin"},
         "sys\\logo.bin",
         kBinary.size(),
         "00000000  00 01 02 ff 41 42 43 44 45 46 47 48 49 4a 4b 4c  ....ABCDEFGHIJKL\n"
         "00000010  4d 4e 4f 50" +
             QString(36, QLatin1Char(' ')) + "  MNOP"},
    };
    WorkbenchWindow* window = open(kFiles);
    const gui::WorkbenchLabels& labels = gui::labelsFor(language);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedName.toStdString());
        window->tree()->setCurrentIndex(row(window, c.path));
        const QStringList details = window->pane()->details()->text().split(QLatin1Char('\n'));
        EXPECT_TRUE(details.contains(labels.storedName + ": " + c.storedName))
            << details.join('|').toStdString();
        EXPECT_TRUE(details.contains(labels.dataLength + ": " + QString::number(c.length)));
        EXPECT_EQ(window->pane()->content()->toPlainText(), c.content);
    }
}

TEST_F(WorkbenchTest, ClickingACheckThatNamesAnEntrySelectsIt) {
    // The same name twice: the duplicates check names it, and the tree shows the later one.
    WorkbenchWindow* window = open({{"a.txt", "first"}, {"b.txt", "x"}, {"b.txt", "second"}});
    QListWidgetItem* duplicates = nullptr;
    for (int i = 0; i < window->checks()->count(); ++i) {
        if (!window->checks()->item(i)->data(Qt::UserRole).toList().isEmpty()) {
            duplicates = window->checks()->item(i);
        }
    }
    ASSERT_NE(duplicates, nullptr);
    window->checks()->scrollToItem(duplicates);
    const QRect place = window->checks()->visualItemRect(duplicates);
    QTest::mouseClick(window->checks()->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(selectedName(window), QStringLiteral("b.txt"));
    EXPECT_EQ(window->pane()->content()->toPlainText(), QStringLiteral("second"));
}

TEST_F(WorkbenchTest, FindSelectsAsTypedEnterGoesOnAndWrapsShiftEnterGoesBack) {
    WorkbenchWindow* window =
        open({{"a.txt", "1"}, {"b.bin", "2"}, {"dir\\c.TXT", "3"}, {"d.txt", "4"}});
    activate(window);
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window->findField()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), window->findField());
    QTest::keyClicks(window->findField(), QStringLiteral("tx"));
    EXPECT_EQ(selectedName(window), QStringLiteral("a.txt"));
    const std::pair<Qt::KeyboardModifiers, QString> steps[] = {
        {Qt::NoModifier, "c.TXT"},    {Qt::NoModifier, "d.txt"},    {Qt::NoModifier, "a.txt"},
        {Qt::ShiftModifier, "d.txt"}, {Qt::ShiftModifier, "c.TXT"},
    };
    for (const auto& [modifiers, expected] : steps) {
        QTest::keyClick(window->findField(), Qt::Key_Return, modifiers);
        EXPECT_EQ(selectedName(window), expected);
    }
    EXPECT_TRUE(window->tree()->isExpanded(row(window, {QStringLiteral("dir")})));
    // Typing again starts from the first entry.
    QTest::keyClicks(window->findField(), QStringLiteral("t"));
    EXPECT_EQ(selectedName(window), QStringLiteral("a.txt"));
    QTest::keyClick(window->findField(), Qt::Key_Escape);
    EXPECT_FALSE(window->findField()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), window->tree());
}

TEST_F(WorkbenchTest, AnImageThatCannotBeOpenedGetsTheErrorBoxAndNoWindow) {
    MessageBoxAnswerer answerer;
    const std::string missing = dir / "missing.hxf";
    Workbenches::instance().open(QString::fromStdString(missing));
    waitUntil([] { return Workbenches::instance().windows().empty(); });
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(answerer.seen[0].text.contains(QString::fromStdString(missing)))
        << answerer.seen[0].text.toStdString();
}

TEST_F(WorkbenchTest, AnImageChangedOnDiskShowsTheBarAndReloadReadsItAgain) {
    // Found when the window is activated, and when a page is read.
    const std::function<void(WorkbenchWindow*)> noticings[] = {
        [](WorkbenchWindow* window) {
            QEvent activated(QEvent::WindowActivate);
            QApplication::sendEvent(window, &activated);
        },
        [](WorkbenchWindow* window) {
            window->tree()->setCurrentIndex(row(window, {QStringLiteral("boot.cfg")}));
        },
    };
    for (const auto& notice : noticings) {
        WorkbenchWindow* window = open(kFiles);
        EXPECT_FALSE(window->changedBar()->isVisible());
        writeFile(dir / "fw.hxf", imageOf({{"boot.cfg", "b=22\n"}, {"new.txt", "new"}}));
        notice(window);
        ASSERT_TRUE(window->changedBar()->isVisible());
        const auto* line = window->changedBar()->findChild<QLabel*>(QStringLiteral("changedLine"));
        EXPECT_EQ(line->text().toStdString(), workbench::text::changedOnDisk(language, "fw.hxf"));
        QTest::mouseClick(window->changedBar()->findChild<QPushButton*>(), Qt::LeftButton);
        EXPECT_FALSE(window->changedBar()->isVisible());
        waitUntil([window] { return !window->reading(); });
        EXPECT_EQ(rowsOf(window, {}, WorkbenchTreeModel::Name),
                  (QStringList{QStringLiteral("boot.cfg"), QStringLiteral("new.txt")}));
        window->close();
        waitUntil([] { return Workbenches::instance().windows().empty(); });
    }
}

TEST_F(WorkbenchTest, AnImageOpenTwiceIsOneWindowAndNewWindowsCascade) {
    WorkbenchWindow* first = open(kFiles, "a.hxf");
    WorkbenchWindow* second = open(kFiles, "b.hxf");
    EXPECT_NE(first, second);
    EXPECT_EQ(second->pos() - first->pos(), QPoint(30, 30));
    EXPECT_EQ(Workbenches::instance().open(QString::fromStdString(dir / "a.hxf")), first);
    EXPECT_EQ(Workbenches::instance().windows().size(), 2u);
}

TEST_F(WorkbenchTest, AnEmptyWorkbenchHasItsOwnTitleAndNothingToShow) {
    WorkbenchWindow* window = Workbenches::instance().open({});
    waitUntil([window] { return window->isVisible(); });
    EXPECT_EQ(window->windowTitle(), gui::labelsFor(language).emptyTitle);
    EXPECT_EQ(window->treeModel()->rowCount(), 0);
}

TEST_F(WorkbenchTest, ALongTextIsShownAPageAtATimeAsItIsScrolledTo) {
    std::string text;
    for (int line = 0; text.size() < 300 * 1024; ++line) {
        text += "line " + std::to_string(line) + "\n";
    }
    WorkbenchWindow* window = open({{"long.txt", text}});
    window->tree()->setCurrentIndex(row(window, {QStringLiteral("long.txt")}));
    QPlainTextEdit* content = window->pane()->content();
    const auto shownBytes = [content] {
        return static_cast<std::size_t>(content->toPlainText().toUtf8().size());
    };
    EXPECT_GT(shownBytes(), 0u);
    EXPECT_LT(shownBytes(), text.size());
    for (int page = 0; page < 100 && shownBytes() < text.size(); ++page) {
        content->verticalScrollBar()->setValue(content->verticalScrollBar()->maximum());
    }
    EXPECT_EQ(content->toPlainText().toStdString(), text);
}

TEST_F(WorkbenchTest, AFolderOfThousandsOfEntriesFindsAndSelectsItsLast) {
    Files files;
    for (int i = 0; i < 3000; ++i) {
        files.emplace_back("big\\f" + std::to_string(10000 + i) + ".bin", "x");
    }
    files.emplace_back("big\\deep\\last.txt", "end");
    WorkbenchWindow* window = open(files);
    const QModelIndex big = row(window, {QStringLiteral("big")});
    EXPECT_EQ(window->treeModel()->rowCount(big), 3001);
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(window->findField(), QStringLiteral("last"));
    EXPECT_EQ(selectedName(window), QStringLiteral("last.txt"));
    EXPECT_EQ(window->tree()->currentIndex().parent().data().toString(), QStringLiteral("deep"));
    QTest::keyClicks(window->findField(), QStringLiteral("x"));  // "lastx": none
    EXPECT_EQ(selectedName(window), QStringLiteral("last.txt"));
    window->showFind();
    QTest::keyClicks(window->findField(), QStringLiteral("f12999"));
    EXPECT_EQ(selectedName(window), QStringLiteral("f12999.bin"));
}

TEST_F(WorkbenchTest, WhileTheImageIsReadItsEntriesSoFarAreAFlatList) {
    writeFile(dir / "fw.hxf", imageOf({{"sys\\a.txt", "a"}, {"b.bin", "bb"}, {"sys\\c", "c"}}));
    workbench::OpenImage image(dir / "fw.hxf");
    ASSERT_TRUE(image.open().isDone());
    WorkbenchTreeModel model(image, language);
    model.showEntriesSoFar(2);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, WorkbenchTreeModel::Name).data().toString(),
              QStringLiteral("sys/a.txt"));
    EXPECT_EQ(model.index(1, WorkbenchTreeModel::Size).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(model.entryAt(model.index(1, 0)), 1u);
    EXPECT_FALSE(model.hasChildren(model.index(0, 0)));
    model.showEntriesSoFar(3);
    EXPECT_EQ(model.rowCount(), 3);
    model.showTree();
    EXPECT_EQ(model.rowCount(), 2);  // b.bin and sys
    EXPECT_EQ(model.entryAt(model.indexOfEntry(2)), 2u);
    EXPECT_EQ(model.indexOfEntry(2).data().toString(), QStringLiteral("c"));
}

TEST_F(WorkbenchTest, ClosingTheWindowWhileTheImageIsReadStopsTheReading) {
    Files files;
    for (int i = 0; i < 60000; ++i) {
        files.emplace_back("e" + std::to_string(i), "");
    }
    writeFile(dir / "big.hxf", imageOf(files));
    WorkbenchWindow* window = Workbenches::instance().open(QString::fromStdString(dir / "big.hxf"));
    window->close();
    waitUntil([] { return Workbenches::instance().windows().empty(); });
}

TEST(WorkbenchLanguage, TheWindowsLabelsAndTheModelsTextsFollowTheLanguage) {
    TempDir dir;
    writeFile(dir / "fw.hxf", imageOf(kFiles));
    for (const workbench::Language language :
         {workbench::Language::English, workbench::Language::Chinese}) {
        QPointer<WorkbenchWindow> window =
            new WorkbenchWindow(QString::fromStdString(dir / "fw.hxf"), language);
        window->start();
        waitUntil([&window] { return !window->reading() && window->isVisible(); });
        EXPECT_EQ(window->menuBar()->actions().value(0)->text(), gui::labelsFor(language).fileMenu);
        EXPECT_EQ(window->treeModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                  gui::labelsFor(language).nameColumn);
        EXPECT_EQ(window->verdictNote()->text().toStdString(),
                  workbench::text::structureOnly(language));
        window->close();
        waitUntil([&window] { return window.isNull(); });
    }
    EXPECT_NE(gui::labelsFor(workbench::Language::English).fileMenu,
              gui::labelsFor(workbench::Language::Chinese).fileMenu);
}

}  // namespace
}  // namespace hxf::test
