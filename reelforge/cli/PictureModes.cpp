/*
 * Unpacks parsed options into the plain arguments of the extract, sheet, play and fit commands and
 * hands back their exit status. The runners index the operands without looking at their count, so
 * runProgram calls checkOperands before it runs a mode.
 */
#include "PictureModes.h"

#include <iostream>
#include <string>
#include <vector>

#include "ExtractCommand.h"
#include "FitCommand.h"
#include "PlayCommand.h"
#include "SheetCommand.h"
#include "pictures/ReadableFormats.h"

namespace reelforge {

int runExtract(const Options& options, std::ostream& out) {
    return extractFrames(options.operands[0], options.operands[1], out);
}

int runSheet(const Options& options, std::ostream& out) {
    return drawSheet(options.operands[0], options.operands[1], out);
}

int runPlay(const Options& options, std::ostream& out) {
    return playAnimation(options.operands[0], options.fps, options.zoom, out);
}

int runFit(const Options& options, std::ostream& out) {
    // The first operand is the output and stays out of the inputs: OUT a b gives {a, b}.
    const std::vector<std::string> inputs(options.operands.begin() + 1, options.operands.end());
    const FitOptions fitOptions{options.fill ? FitMode::Fill : FitMode::Fit, options.dither};
    return fitPictures(options.operands[0], inputs, fitOptions, out, std::cerr);
}

std::string pictureModesNote() {
    return "--fit reads the picture formats this system reads: " + pictures::readableFormats() +
           ".";
}

}  // namespace reelforge
