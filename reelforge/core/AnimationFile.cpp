/*
 * Opens an animation for display and tells whether a path and an open file are the same file. A
 * failed check is only reported; what ends the opening is a read error or frames that cannot be
 * read.
 */
#include "AnimationFile.h"

#include <cerrno>

#include "EInOutError.h"
#include "Messages.h"
#include "sys/FileStatus.h"

namespace reelforge {

std::optional<Animation> openAnimation(const std::string& path, std::ostream& out) {
    Animation animation;
    try {
        // The source is stored in the animation, so it stays open for the caller after the
        // inspection.
        animation.source = std::make_unique<FileSource>(path);
        animation.contents = inspectAni1(*animation.source);
    } catch (const sys::Error& error) {
        printLine(out, errorLine("EInOutError", escapedName(inOutText(error))));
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

bool isSameFile(const std::string& path, const sys::File& file) {
    const std::optional<sys::FileStatus> status = sys::statusOf(path);
    // Ids are compared, not path texts, so different spellings can match; a path without a status
    // gives false.
    return status && status->id == file.id();
}

}  // namespace reelforge
