#include "WindowFrontEnd.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include "StatusLog.h"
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

FrontEnd windowFrontEnd(StatusLog& memo1, QWidget* window) {
    auto showStatusLine = [&memo1](const std::string& line) {
        memo1.insert(QString::fromStdString(line), text::isFailureLine(line));
    };
    auto showMessageBox = [window](const std::string& text, const std::string& caption,
                                   const std::string& detail) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                        QString::fromStdString(text), QMessageBox::Ok, window);
        // Below the text, which file and why.
        box.setInformativeText(QString::fromStdString(detail));
        box.exec();
    };
    return FrontEnd{runOnWindowThread, showStatusLine, showMessageBox, {}};
}

}  // namespace hxf
