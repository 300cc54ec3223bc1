#include "AnimationFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "EInOutError.h"
#include "Messages.h"

namespace reelforge {

std::optional<Animation> openAnimation(const std::string& path, std::ostream& out) {
    Animation animation;
    try {
        animation.source = std::make_unique<FileSource>(path);
        animation.contents = inspectAni1(*animation.source);
    } catch (const EInOutError& error) {
        printLine(out, errorLine("EInOutError", escapedName(error.what())));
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

bool isSameFile(const std::string& path, int fd) {
    struct stat a {};
    struct stat b {};
    return ::stat(path.c_str(), &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace reelforge
