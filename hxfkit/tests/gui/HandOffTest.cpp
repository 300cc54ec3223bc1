// What the window gives the workers: calls run on its thread, lines go in on top of Memo1,
// and the chooser's filter in Qt's form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>
#include <atomic>
#include <thread>

#include "GuiTestSupport.h"
#include "QtCommonDialog.h"
#include "StatusLog.h"
#include "WindowFrontEnd.h"

namespace hxf::test {
namespace {

TEST(InsertFirstLine, PutsEachLineAboveAllEarlierLines) {
    QPlainTextEdit log;
    log.setPlainText(QStringLiteral("older\n"));
    for (const char* line : {"L1", "L2", "L3"}) {
        insertFirstLine(log, QString::fromUtf8(line));
    }
    EXPECT_EQ(lines(log.toPlainText()), (std::vector<std::string>{"L3", "L2", "L1", "older"}));
}

TEST(InsertFirstLine, KeepsEveryLineOfALongLogInOrder) {
    QPlainTextEdit log;
    constexpr int kLines = 5000;
    for (int i = 0; i < kLines; ++i) {
        insertFirstLine(log, QString::number(i));
    }
    const std::vector<std::string> all = lines(log.toPlainText());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i) {
        // New lines go on top, so index 0 holds "4999" and index 4999 holds "0". An assertion ends
        // the test at the first wrong line rather than reporting thousands.
        ASSERT_EQ(all[static_cast<std::size_t>(i)], std::to_string(kLines - 1 - i));
    }
}

TEST(InsertFirstLine, LeavesTheUsersCursorAndTheLogEditable) {
    QPlainTextEdit log;
    log.setPlainText(QStringLiteral("typed"));
    QTextCursor cursor = log.textCursor();
    cursor.movePosition(QTextCursor::End);
    log.setTextCursor(cursor);
    insertFirstLine(log, QStringLiteral("new"));
    // characterCount() includes the separator that ends the last block, so the end of the text is
    // one less. The cursor stood at 5, after "typed"; "new" and its line break push it to 9, and
    // the count is then 10.
    EXPECT_EQ(log.textCursor().position(), log.document()->characterCount() - 1);
    EXPECT_EQ(log.toPlainText(), "new\ntyped");
}

TEST(StatusLog, PaintsAgainAndSizesTheScrollBarForEveryLineOnceLinesStop) {
    QPlainTextEdit memo;
    // A fixed size far too low for 500 lines, so that there is something to scroll.
    memo.resize(297, 409);
    memo.show();
    StatusLog log(memo);
    constexpr int kLines = 500;
    for (int i = 0; i < kLines; ++i) {
        log.insert(QString::number(i));
    }
    // The loop above never returns to the event loop, so no timer can have turned painting on
    // again yet; the wait below lets that happen.
    EXPECT_FALSE(memo.updatesEnabled());  // painting waits while lines stream in
    waitUntil([&] { return memo.updatesEnabled(); });

    EXPECT_EQ(lines(memo.toPlainText()).front(), std::to_string(kLines - 1));
    // The scroll bar reaches the oldest line: its range counts every line.
    const int visibleLines = memo.verticalScrollBar()->pageStep();
    // The memo has 501 blocks, the 500 lines and the empty one after the last break. With 30
    // visible lines, for example, the maximum is 471, and the top visible block then holds 499 -
    // 471 = "28".
    EXPECT_EQ(memo.verticalScrollBar()->maximum(), kLines + 1 - visibleLines);
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
    EXPECT_EQ(memo.cursorForPosition(QPoint(5, 5)).block().text(),
              QString::number(kLines - 1 - memo.verticalScrollBar()->maximum()));
}

TEST(RunOnWindowThread, RunsOnTheWindowsThreadWhileTheCallerWaits) {
    std::atomic<bool> ranThere{false};
    std::atomic<bool> returned{false};
    // Starts as true so that a call that is never run fails the test too.
    bool sawReturnedBeforeRun = true;
    std::thread worker([&] {
        runOnWindowThread([&] {
            ranThere = QThread::currentThread() == QApplication::instance()->thread();
            sawReturnedBeforeRun = returned.load();
        });
        returned = true;
    });
    // Events must be served before the join: the worker is held until this thread runs its call,
    // so joining first would block both for good.
    waitUntil([&] { return returned.load(); });
    worker.join();
    EXPECT_TRUE(ranThere);
    EXPECT_FALSE(sawReturnedBeforeRun);
}

TEST(RunOnWindowThread, RunsAtOnceOnTheWindowsThread) {
    bool ran = false;
    // No events are served between the call and the check, so a call that was merely queued would
    // leave the flag false.
    runOnWindowThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// Descriptions and patterns alternate between the bars. Within a pattern ';' becomes a space, and
// the pairs are joined by ";;". A description with no pattern after it gets "*", while an empty
// filter stays empty.
TEST(QtFilter, TurnsDescriptionsAndPatternsIntoQtsForm) {
    const std::pair<std::string, QString> cases[] = {
        {".hxf filename|*.hxf", ".hxf filename (*.hxf)"},
        {"Images|*.hxf;*.bin|All|*.*", "Images (*.hxf *.bin);;All (*.*)"},
        {"No pattern", "No pattern (*)"},
        {"", ""},
    };
    for (const auto& [filter, qt] : cases) {
        EXPECT_EQ(qtFilter(filter), qt) << filter;
    }
}

}  // namespace
}  // namespace hxf::test
