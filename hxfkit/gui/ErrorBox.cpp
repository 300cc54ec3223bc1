/*
 * Gives runShowingErrors a way to show its text: a message box over the active window, if any,
 * whose exec() blocks until it is closed.
 */
#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include "ErrorBoxText.h"
#include "QtProgramPath.h"

namespace hxf {

void runGuarded(const std::function<void()>& fn) {
    runShowingErrors(fn, [](const std::string& text) {
        QMessageBox box(
            QMessageBox::Critical, QString::fromStdString(applicationTitle(qtProgramPath())),
            QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    });
}

}  // namespace hxf
