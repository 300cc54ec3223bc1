// The shared window tests' driver for the Qt window: real clicks, drops and boxes through
// Qt's own events.
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <csignal>

#include "GuiTestSupport.h"
#include "StatusLog.h"
#include "WindowTexts.h"
#include "sys/StopSignals.h"

namespace hxf::test {
namespace {

// Information and Warning both become Other, so a test that uses this driver cannot tell them
// apart.
SeenBox::Icon iconOf(const QMessageBox& box) {
    switch (box.icon()) {
        case QMessageBox::NoIcon:
            return SeenBox::Icon::None;
        case QMessageBox::Critical:
            return SeenBox::Icon::Error;
        case QMessageBox::Question:
            return SeenBox::Icon::Question;
        default:
            return SeenBox::Icon::Other;
    }
}

// Owns the window and works it from the test's thread. Calls that open a modal box return only
// after the box is closed, so m_boxWatch answers it from inside the box's event loop, using the
// hooks the test has set. A test must set answer and whileBoxOpen before the call that opens the
// box.
class QtWindowDriver : public WindowDriver {
public:
    explicit QtWindowDriver(std::unique_ptr<FakeChooser> chooser)
        : m_form(std::make_unique<TForm1>(std::move(chooser))) {
        Form1 = m_form.get();
        m_form->show();
        // Clicks are sent to places on the window, so it has to be on screen before the first one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
        QObject::connect(&m_boxWatch, &QTimer::timeout, [this] { answerOpenBox(); });
        m_boxWatch.start(5);
    }
    ~QtWindowDriver() override {
        // m_boxWatch is still running here, so a box that opens during the wait can be answered.
        // reset() clears the pointer before it deletes the form, so such a box would not be
        // recorded as owned by the window.
        m_form.reset();  // waits for jobs the test left running
        EXPECT_EQ(Form1, nullptr);
    }

    void clickUnpack() override { QTest::mouseClick(m_form->Button1, Qt::LeftButton); }
    void clickRepack() override { QTest::mouseClick(m_form->Button2, Qt::LeftButton); }

    void dropFiles(const std::vector<std::string>& paths) override {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        data.setUrls(urls);
        // The memo's viewport, not the memo, is what receives drags. The drop below is sent
        // whether or not the enter event was accepted, so a list without images also reaches the
        // drop handler.
        QWidget* target = m_form->Memo1->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }

    void chooseSaveLogAs() override {
        // The menu is never shown: its action is triggered directly, and the handlers have run by
        // the time trigger() returns. The menu owns the action and has to live until then.
        const std::unique_ptr<QMenu> menu = m_form->createLogMenu();
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromUtf8(texts::kSaveLogAs)) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "the log's menu has no \"Save log as…\"";
    }

    std::vector<std::string> logLines() override { return lines(m_form->Memo1->toPlainText()); }

    std::vector<std::string> failureLines() override {
        std::vector<std::string> failures;
        for (QTextBlock block = m_form->Memo1->document()->begin(); block.isValid();
             block = block.next()) {
            const QTextBlock::iterator first = block.begin();
            // An empty block has no fragment to read, so the end is checked first. Only the first
            // fragment's colour counts, which is enough where a line is inserted in one colour.
            // Failures come out in the log's order, newest first.
            if (!first.atEnd() &&
                first.fragment().charFormat().foreground().color() == kFailureColour) {
                failures.push_back(block.text().toStdString());
            }
        }
        return failures;
    }

    // If closing brings up a question, this returns after the box watch has answered it; false
    // means the window stayed open.
    bool close() override { return m_form->close(); }
    bool isOpen() override { return m_form->isVisible(); }
    // The session manager ends a Linux session's programs with a stop signal.
    void endSession() override { sys::recordStopSignal(SIGTERM); }
    // As long as the box watch's interval, so a few calls give its timer the chance to fire.
    void serveEvents() override { QTest::qWait(5); }
    WindowBehaviour& behaviour() override { return m_form->behaviour(); }

private:
    // The order is fixed: record the box, run whileBoxOpen, then ask for the answer. A hook can
    // therefore find the box in seenBoxes already, and may itself serve events while the box is
    // open.
    void answerOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        m_boxWatch.stop();  // a nested wait in whileBoxOpen must not answer this box twice
        SeenBox seen{box->windowTitle().toStdString(),
                     box->text().toStdString(),
                     box->informativeText().toStdString(),
                     {},
                     iconOf(*box),
                     box->parentWidget() == m_form.get()};
        // Collected in the order of box->buttons(), which is the order the answer's index counts
        // in.
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons.push_back(button->text().toStdString());
        }
        seenBoxes.push_back(seen);
        if (whileBoxOpen) {
            whileBoxOpen();
        }
        // Without an answer function the first button is pressed. An index past the end, or a box
        // with no buttons, fails the test, and done(0) still closes the box so that the caller is
        // not left waiting.
        const std::size_t index = answer ? answer(seen) : 0;
        if (index < static_cast<std::size_t>(box->buttons().size())) {
            box->buttons()[static_cast<qsizetype>(index)]->click();
        } else {
            ADD_FAILURE() << "no button " << index << " in the box " << seen.text;
            box->done(0);
        }
        m_boxWatch.start(5);
    }

    std::unique_ptr<TForm1> m_form;
    QTimer m_boxWatch;
};

}  // namespace

std::unique_ptr<WindowDriver> makeWindowDriver(std::unique_ptr<FakeChooser> chooser) {
    return std::make_unique<QtWindowDriver>(std::move(chooser));
}

}  // namespace hxf::test
