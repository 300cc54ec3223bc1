#include "WindowFrontEnd.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>
#include <iostream>

#include "Unit1.h"
#include "hxf/names/StatusText.h"

namespace hxf {

void runOnWindowThread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

namespace {

void showStatusLine(const std::string& line) {
    if (Form1 == nullptr) {
        std::cout << line << '\n';  // no window (it is never gone while jobs run): not lost
        return;
    }
    Form1->showStatus(QString::fromStdString(line), text::isFailureLine(line));
}

void showMessageBox(const std::string& text, const std::string& caption,
                    const std::string& detail) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, Form1);
    // Below the text, which file and why.
    box.setInformativeText(QString::fromStdString(detail));
    box.exec();
}

}  // namespace

FrontEnd windowFrontEnd() {
    return FrontEnd{runOnWindowThread, showStatusLine, showMessageBox, {}};
}

}  // namespace hxf
