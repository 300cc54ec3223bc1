// The Windows build reads BMPs and animations and writes frames as PNGs through the system's
// encoder: the modes that need Qt's pictures or a window say so and end as a usage error
// would.
#include "PictureModes.h"

#include "ExitStatus.h"
#include "ExtractCommand.h"
#include "Lines.h"
#include "PlayCommand.h"

namespace reelforge {

namespace {

int missing(std::string_view flag, std::ostream& out) {
    printLine(out, "reelforge: " + std::string(flag) + " is not in this Windows build yet");
    return kExitUsage;
}

}  // namespace

int runExtract(const Options& options, std::ostream& out) {
    return extractFrames(options.operands[0], options.operands[1], out);
}

int runSheet(const Options&, std::ostream& out) {
    return missing("--sheet", out);
}

int runPlay(const Options& options, std::ostream& out) {
    return playAnimation(options.operands[0], options.fps, options.zoom, out);
}

int runFit(const Options&, std::ostream& out) {
    return missing("--fit", out);
}

std::string pictureModesNote() {
    return "--sheet, --play and --fit are not in this Windows build yet.";
}

}  // namespace reelforge
