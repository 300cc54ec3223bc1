// reelforge --play on Windows: the Win32 window. There is always a desktop to open it on; a
// program started where there is none (a service) gets the system's reason as its error line.
#include "PlayCommand.h"

#include <optional>

#include "AnimationFile.h"
#include "ExitStatus.h"
#include "Interruption.h"
#include "Lines.h"
#include "Messages.h"
#include "PlayerState.h"
#include "PlayerWindow.h"

namespace reelforge {

int playAnimation(const std::string& path, int fps, int zoom, std::ostream& out) {
    return withErrorLine(out, [&] {
        const std::optional<Animation> animation = openAnimation(path, out);
        if (!animation) {
            return 1;
        }
        if (animation->contents.completeFrames == 0) {
            printLine(out, escapedName(path) + ": no whole frame to show");
            return 1;
        }
        PlayerWindow window(*animation->source, animation->contents.completeFrames, fps, zoom,
                            playerTitle(path));
        window.show();
        window.runUntilClosed();
        // Closed by a stop request: the program then ends as the signal ends it (main).
        if (const int signal = stopRequested()) {
            return kExitStopped + signal;
        }
        return animation->contents.passed() ? 0 : 1;
    });
}

}  // namespace reelforge
