#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "ErrorBoxText.h"
#include "QtProgramPath.h"

namespace hxf {

void showErrorBox(const std::string& message) {
    QMessageBox box(QMessageBox::Critical,
                    QString::fromStdString(applicationTitle(qtProgramPath())),
                    QString::fromStdString(errorBoxText(message)), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void runGuarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& error) {
        showErrorBox(error.what());
    } catch (...) {
        showErrorBox(std::string());
    }
}

}  // namespace hxf
