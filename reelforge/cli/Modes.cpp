#include "Modes.h"

#include <string>
#include <vector>

#include "Convert.h"
#include "InfoCommand.h"
#include "Messages.h"
#include "PictureModes.h"
#include "sys/RunningProgram.h"

namespace reelforge {

namespace {

// Needs at least one operand, the output path, which is skipped; the table's minimum of 2 for the
// conversion ensures it.
std::vector<std::string> inputsOf(const Options& options) {
    return {options.operands.begin() + 1, options.operands.end()};
}

int convert(const Options& options, std::ostream& out) {
    return convertBitmaps(options.operands.front(), inputsOf(options), out, namesOption);
}

int info(const Options& options, std::ostream& out) {
    return showInfo(options.operands[0], options.json, out);
}

// The plain conversion's usage line names the program file itself, so it has none here.
constexpr ModeSpec kModes[] = {
    {Mode::Convert, "", "", "", 2, true, convert},
    {Mode::Info, "--info", "FILE.ani: show its header and check it",
     "Usage: reelforge --info [--json] FILE.ani", 1, false, info},
    {Mode::Extract, "--extract", "FILE.ani DIR: every frame as DIR/frame_0001.png, ...",
     "Usage: reelforge --extract FILE.ani DIR", 2, false, runExtract},
    {Mode::Sheet, "--sheet", "FILE.ani OUT.png: all frames, numbered, in one picture",
     "Usage: reelforge --sheet FILE.ani OUT.png", 2, false, runSheet},
    {Mode::Play, "--play", "FILE.ani: show the animation in a window",
     "Usage: reelforge --play [--fps N] [--zoom 2] FILE.ani", 1, false, runPlay},
    {Mode::Fit, "--fit", "OUT.ani INPUT...: frames from any picture, animation or folder of them",
     "Usage: reelforge --fit [--fill] [--dither] OUT.ani INPUT...", 2, true, runFit},
};

}  // namespace

// The span views a static array, so it and pointers to its rows stay valid throughout the run.
std::span<const ModeSpec> modeTable() {
    return kModes;
}

const ModeSpec& modeSpec(Mode mode) {
    for (const ModeSpec& spec : kModes) {
        if (spec.mode == mode) {
            return spec;
        }
    }
    // A mode without a row falls back to the plain conversion, which must therefore stay first.
    return kModes[0];
}

void checkOperands(const ModeSpec& spec, const Options& options) {
    const std::size_t given = options.operands.size();
    // The count is exact unless `orMore` is set: `--info` refuses 0 and 2 operands, while `--fit`
    // refuses 1 and takes 5.
    if (given < spec.operands || (!spec.orMore && given > spec.operands)) {
        throw UsageError(spec.usage.empty() ? usageLine(sys::runningProgramPath())
                                            : std::string(spec.usage));
    }
}

}  // namespace reelforge
