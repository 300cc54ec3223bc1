#include "pictures/qt/QtMessages.h"

#include <tiffio.h>

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "pictures/LibraryMessages.h"

namespace pictures {

// Adds `message` to this thread's innermost catch, if any.
void keepCaught(const std::string& message);

namespace {

std::mutex g_mutex;
std::string g_lastMessage;
// The innermost catch of this thread, or none.
thread_local QtMessageCatch* t_catch = nullptr;

void keep(const std::string& text) {
    keepCaught(text);
    const std::lock_guard lock(g_mutex);
    g_lastMessage = text;
}

void keepQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    keep(message.toStdString());
}

// libtiff, under Qt's TIFF reader, prints to standard error unless given handlers.
void keepTiffMessage(const char* module, const char* format, va_list arguments) {
    std::array<char, 512> text{};
    std::vsnprintf(text.data(), text.size(), format, arguments);
    keep(module != nullptr ? std::string(module) + ": " + text.data() : std::string(text.data()));
}

}  // namespace

void keepCaught(const std::string& message) {
    if (t_catch != nullptr) {
        t_catch->m_messages.push_back(message);
    }
}

void keepLibraryMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        qInstallMessageHandler(keepQtMessage);
        TIFFSetWarningHandler(keepTiffMessage);
        TIFFSetErrorHandler(keepTiffMessage);
    });
}

std::string lastLibraryMessage() {
    const std::lock_guard lock(g_mutex);
    return g_lastMessage;
}

QtMessageCatch::QtMessageCatch() : m_outer(t_catch) {
    keepLibraryMessages();
    t_catch = this;
}

QtMessageCatch::~QtMessageCatch() {
    t_catch = m_outer;
}

}  // namespace pictures
