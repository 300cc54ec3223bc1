#include "OffscreenApplication.h"

#include <QCoreApplication>
#include <cstdio>

namespace reelforge {

namespace {

// QGuiApplication keeps references to argc and argv for its whole life.
int g_argc = 3;
char g_program[] = "reelforge";
char g_option[] = "-platform";
char g_platform[] = "offscreen";
char* g_argv[] = {g_program, g_option, g_platform, nullptr};

QtMessageHandler g_previousHandler = nullptr;

// Drawing offscreen needs no runtime folder; Qt's warning about its absence would only
// puzzle the user of a command that writes a picture.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (g_previousHandler != nullptr) {
        g_previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

}  // namespace

OffscreenApplication::OffscreenApplication() {
    if (QCoreApplication::instance() == nullptr) {
        g_previousHandler = qInstallMessageHandler(quietHandler);
        m_application = std::make_unique<QGuiApplication>(g_argc, g_argv);
    }
}

OffscreenApplication::~OffscreenApplication() = default;

}  // namespace reelforge
