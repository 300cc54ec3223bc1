#include "QtMessages.h"

#include <QString>
#include <QtGlobal>
#include <mutex>

namespace reelforge {

namespace {

std::mutex g_mutex;
std::string g_lastMessage;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    const std::lock_guard lock(g_mutex);
    g_lastMessage = message.toStdString();
}

}  // namespace

void routeQtMessages() {
    static std::once_flag once;
    std::call_once(once, [] { qInstallMessageHandler(keepMessage); });
}

std::string lastQtMessage() {
    const std::lock_guard lock(g_mutex);
    return g_lastMessage;
}

}  // namespace reelforge
