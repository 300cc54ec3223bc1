/*
 * Receives Qt's log messages in place of its default printing: keepMessage, which Qt calls on the
 * sending thread, adds the text to that thread's innermost QtMessageCatch and then stores it as
 * the last message of the whole program.
 */
#include "QtMessages.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <mutex>

namespace reelforge {

// Adds `message` to this thread's innermost catch, if any.
void keepCaught(const std::string& message);

namespace {

std::mutex g_mutex;
std::string g_lastMessage;
// The innermost catch of this thread, or none.
thread_local QtMessageCatch* t_catch = nullptr;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    const std::string text = message.toStdString();
    keepCaught(text);
    // Only the shared last message needs the lock; t_catch is per thread.
    const std::lock_guard lock(g_mutex);
    g_lastMessage = text;
}

}  // namespace

void keepCaught(const std::string& message) {
    if (t_catch != nullptr) {
        t_catch->m_messages.push_back(message);
    }
}

void routeQtMessages() {
    static std::once_flag once;
    std::call_once(once, [] { qInstallMessageHandler(keepMessage); });
}

std::string lastQtMessage() {
    const std::lock_guard lock(g_mutex);
    return g_lastMessage;
}

QtMessageCatch::QtMessageCatch() : m_outer(t_catch) {
    routeQtMessages();
    t_catch = this;
}

QtMessageCatch::~QtMessageCatch() {
    // Catches nest like a stack, so each must be destroyed on the thread that made it, in reverse
    // order of making.
    t_catch = m_outer;
}

std::string QtMessageCatch::caught(const std::string& text) const {
    const auto found = std::find_if(
        m_messages.begin(), m_messages.end(),
        [&](const std::string& message) { return message.find(text) != std::string::npos; });
    return found != m_messages.end() ? *found : std::string();
}

}  // namespace reelforge
