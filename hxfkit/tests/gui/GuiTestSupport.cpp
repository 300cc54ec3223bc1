/*
 * Lets a test drive a real window from one thread. A click that opens a modal box does not return
 * until the box closes, so the answer comes from a 5 ms timer that the box's own event loop
 * serves; the answerer must therefore exist before the click. The fixture shows its window as
 * Form1 and takes it down again, and its waits keep serving events, without which no timer would
 * fire.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

namespace hxf::test {

MessageBoxAnswerer::MessageBoxAnswerer(Choice choose) : m_choose(std::move(choose)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
    m_timer.start(5);
}

void MessageBoxAnswerer::answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    m_timer.stop();  // a nested wait in whileOpen must not answer this box twice
    QStringList buttons;
    for (QAbstractButton* button : box->buttons()) {
        buttons.append(button->text());
    }
    seen.push_back({box->windowTitle(), box->text(), box->informativeText(), box->icon(), buttons,
                    box->parentWidget()});
    if (whileOpen) {
        whileOpen(*box);
    }
    QAbstractButton* button = m_choose ? m_choose(*box) : box->buttons().value(0);
    if (button == nullptr) {
        ADD_FAILURE() << "no button to press in the box " << box->text().toStdString();
        // Closing the box lets the blocked click return, so the test fails instead of hanging.
        box->done(0);
    } else {
        button->click();
    }
    m_timer.start(5);
}

QAbstractButton* buttonWithRole(QMessageBox& box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == role) {
            return button;
        }
    }
    return nullptr;
}

void waitUntil(const std::function<bool()>& done) {
    constexpr int kHangGuardMs = 120'000;
    if (!QTest::qWaitFor(done, kHangGuardMs)) {
        ADD_FAILURE() << "gave up waiting";
    }
}

std::vector<std::string> lines(const QString& text) {
    std::vector<std::string> result;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        result.push_back(line.toStdString());
    }
    // "a\nb\n" splits into "a", "b" and "", and the last is dropped. An empty text gives no lines
    // at all; only one empty line goes, so a blank line before it stays.
    if (!result.empty() && result.back().empty()) {
        result.pop_back();
    }
    return result;
}

WindowTest::WindowTest() {
    auto fake = std::make_unique<FakeChooser>();
    // Taken before the move: the form owns the chooser from then on, and this pointer is good only
    // as long as the form lives.
    chooser = fake.get();
    form = std::make_unique<TForm1>(std::move(fake));
    Form1 = form.get();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

WindowTest::~WindowTest() {
    form.reset();  // waits for jobs the test left running
    EXPECT_EQ(Form1, nullptr);
}

std::vector<std::string> WindowTest::logLines() const {
    return lines(form->Memo1->toPlainText());
}

void WindowTest::waitForJobs() {
    waitUntil([this] { return form->jobs().count() == 0; });
}

}  // namespace hxf::test
