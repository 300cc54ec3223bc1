/*
 * Runs a callable on the application's thread, directly when already there, since a blocking
 * queued call would then deadlock.
 */
#include "WindowFrontEnd.h"

#include <QCoreApplication>
#include <QThread>

namespace hxf {

void runOnWindowThread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

}  // namespace hxf
