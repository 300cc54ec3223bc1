#include "AnimationFile.h"

#include <cerrno>
#include <new>

#include "EInOutError.h"
#include "Interruption.h"
#include "Messages.h"
#include "sys/FileStatus.h"

namespace reelforge {

void printLine(std::ostream& out, const std::string& line) {
    errno = 0;
    out << line << '\n' << std::flush;
    if (!out) {
        throw EInOutError(errno != 0 ? errno : EIO, "standard output");
    }
}

std::optional<Animation> openAnimation(const std::string& path, std::ostream& out) {
    Animation animation;
    try {
        animation.source = std::make_unique<FileSource>(path);
        animation.contents = inspectAni1(*animation.source);
    } catch (const sys::Error& error) {
        printLine(out, "EInOutError: " + escapedName(inOutText(error)));
        return std::nullopt;
    }
    const std::string name = escapedName(path);
    for (const Ani1Check& check : animation.contents.checks) {
        if (!check.passed) {
            printLine(out, name + ": " + check.name + ": expected " + check.expected + ", found " +
                               check.found);
        }
    }
    if (!animation.contents.framesReadable()) {
        printLine(out, name + ": not an ANI1 animation of 320 x 240 frames of 16 bits");
        return std::nullopt;
    }
    return animation;
}

int withErrorLine(std::ostream& out, const std::function<int()>& body) {
    std::string line;
    int status = 1;
    try {
        return body();
    } catch (const Stopped& stopped) {
        line = "Stopped by " + signalName(stopped.signal()) +
               "; files already complete are kept, nothing unfinished is left";
        status = 128 + stopped.signal();
    } catch (const sys::Error& error) {
        line = "EInOutError: " + escapedName(inOutText(error));
    } catch (const std::bad_alloc&) {
        line = "EOutOfMemory: Out of memory";
    } catch (const std::exception& error) {
        line = "Exception: " + escapedName(error.what());
    }
    try {
        printLine(out, line);
    } catch (const EInOutError&) {
        // Standard output itself failed: the exit status is all that can still tell.
    }
    return status;
}

bool isSameFile(const std::string& path, const sys::File& file) {
    const std::optional<sys::FileStatus> status = sys::statusOf(path);
    return status && status->id == file.id();
}

}  // namespace reelforge
