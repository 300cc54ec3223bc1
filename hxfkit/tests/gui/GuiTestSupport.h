// Fixtures for the Qt window's own tests: a window with a fake file chooser installed as
// Form1, and a hand that answers message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Unit1.h"
#include "WindowDriver.h"

namespace hxf::test {

// Answers every modal message box that opens while it lives and records what it showed.
class MessageBoxAnswerer {
public:
    struct Seen {
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::Icon icon;
        QStringList buttons;
        QWidget* owner;
    };
    // Picks the button to press; by default the box's first button.
    using Choice = std::function<QAbstractButton*(QMessageBox&)>;

    explicit MessageBoxAnswerer(Choice choose = {});

    std::vector<Seen> seen;
    // Runs while a box is open, before it is answered.
    std::function<void(QMessageBox&)> whileOpen;

private:
    void answer();

    Choice m_choose;
    QTimer m_timer;
};

// The button of `box` with `role`.
QAbstractButton* buttonWithRole(QMessageBox& box, QMessageBox::ButtonRole role);

// Processes events until `done` holds; fails the test if it does not within a long guard
// against hangs (no test measures time).
void waitUntil(const std::function<bool()>& done);

// Lines of a log from the top, without the empty line after the last line break.
std::vector<std::string> lines(const QString& text);

// A window with a fake chooser, installed as Form1 with the window's front end, shown.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    std::vector<std::string> logLines() const;
    void waitForJobs();

    TempDir dir;
    FakeChooser* chooser = nullptr;
    std::unique_ptr<TForm1> form;
};

}  // namespace hxf::test
