#include "PlayCommand.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>

#include "AnimationFile.h"
#include "ExitStatus.h"
#include "Interruption.h"
#include "Lines.h"
#include "Messages.h"
#include "PlayerState.h"
#include "PlayerWindow.h"

namespace reelforge {

namespace {

// How soon a stop signal closes the window.
constexpr int kStopWatchMilliseconds = 100;

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt's handler takes no closure, so the start's state is the process's while it lasts.
std::ostream* g_out = nullptr;
QtMessageHandler g_previous = nullptr;
std::string g_reason;

// Opening the display is all the application's start does that Qt ends with a fatal message,
// a page of advice ("Reinstalling the application may fix this problem") and an abort.
void sayNoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        // X's plugin names the display it could not reach (none when DISPLAY is unset).
        const QString prefix = QStringLiteral("could not connect to display ");
        if (text.startsWith(prefix) && !text.mid(prefix.size()).trimmed().isEmpty()) {
            g_reason = text.toStdString();
        }
        g_previous(type, context, text);
        return;
    }
    *g_out << "reelforge --play needs a display: "
           << (g_reason.empty() ? "Qt could not open the display" : g_reason)
           << "; without one, reelforge --sheet or --extract shows the frames\n"
           << std::flush;
    // Qt is half started: its own clean-up at exit is not safe to run.
    std::_Exit(1);
}

// Creates the application, which opens the display; without one, says so in a line on `out`
// and ends the program with exit status 1.
std::unique_ptr<QApplication> startApplication(int& argc, char** argv, std::ostream& out) {
    g_out = &out;
    g_reason.clear();
    g_previous = qInstallMessageHandler(sayNoDisplay);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previous);
    return application;
}

}  // namespace

bool hasDisplay() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

int playAnimation(const std::string& path, int fps, int zoom, std::ostream& out) {
    return withErrorLine(out, [&] {
        // Qt aborts the process when it finds no display; a user gets a line instead.
        if (!hasDisplay()) {
            printLine(out,
                      "reelforge --play needs a display: DISPLAY and WAYLAND_DISPLAY are "
                      "unset");
            return 1;
        }
        const std::optional<Animation> animation = openAnimation(path, out);
        if (!animation) {
            return 1;
        }
        if (animation->contents.completeFrames == 0) {
            printLine(out, escapedName(path) + ": no whole frame to show");
            return 1;
        }
        int argc = 1;
        char program[] = "reelforge";
        char* argv[] = {program, nullptr};
        const std::unique_ptr<QApplication> application = startApplication(argc, argv, out);
        PlayerWindow window(*animation->source, animation->contents.completeFrames, fps, zoom,
                            QString::fromStdString(playerTitle(path)));
        // The stop signals are only recorded (Interruption.h): the window looks for one and
        // closes, and the program then dies by it.
        QTimer stopWatch;
        QObject::connect(&stopWatch, &QTimer::timeout, &window, [&window] {
            if (stopRequested() != 0) {
                window.close();
            }
        });
        stopWatch.start(kStopWatchMilliseconds);
        window.show();
        const int status = QApplication::exec();
        if (stopRequested() != 0) {
            return kExitStopped + stopRequested();
        }
        return status == 0 && animation->contents.passed() ? 0 : 1;
    });
}

}  // namespace reelforge
