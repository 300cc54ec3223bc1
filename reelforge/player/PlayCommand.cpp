#include "PlayCommand.h"

#include <QApplication>
#include <cstdlib>

#include "AnimationFile.h"
#include "Lines.h"
#include "Messages.h"
#include "PlayerWindow.h"

namespace reelforge {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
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
        QApplication application(argc, argv);
        PlayerWindow window(*animation->source, animation->contents.completeFrames, fps, zoom,
                            QString::fromStdString(path) + QStringLiteral(" - reelforge"));
        window.show();
        const int status = QApplication::exec();
        return status == 0 && animation->contents.passed() ? 0 : 1;
    });
}

}  // namespace reelforge
