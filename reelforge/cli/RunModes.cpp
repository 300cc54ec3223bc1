/*
 * Checks the operand count of the chosen mode and passes its operands and options to the matching
 * command. runProgram sets up message routing and a size-limited bitmap loader, then gives run
 * both the loader and runMode as callbacks.
 */
#include "RunModes.h"

#include "Ani1.h"
#include "BmpLoader.h"
#include "ExtractCommand.h"
#include "FitCommand.h"
#include "InfoCommand.h"
#include "PlayCommand.h"
#include "QtMessages.h"
#include "Run.h"
#include "SheetCommand.h"

namespace reelforge {

namespace {

void requireOperands(const Options& options, std::size_t count, bool orMore) {
    const std::size_t given = options.operands.size();
    // With count 2, three operands pass for Fit, where orMore is true, but throw for Extract; one
    // operand throws for both.
    if (given < count || (!orMore && given > count)) {
        throw UsageError(modeUsageLine(options.mode));
    }
}

}  // namespace

int runMode(const Options& options, std::ostream& out) {
    const std::vector<std::string>& operands = options.operands;
    switch (options.mode) {
        case Mode::Info:
            requireOperands(options, 1, false);
            return showInfo(operands[0], options.json, out);
        case Mode::Extract:
            requireOperands(options, 2, false);
            return extractFrames(operands[0], operands[1], out);
        case Mode::Sheet:
            requireOperands(options, 2, false);
            return drawSheet(operands[0], operands[1], out);
        case Mode::Play:
            requireOperands(options, 1, false);
            return playAnimation(operands[0], options.fps, options.zoom, out);
        case Mode::Fit: {
            // At least two operands makes begin() + 1 valid below and leaves one input or more.
            requireOperands(options, 2, true);
            const FitOptions fit{options.fill ? FitMode::Fill : FitMode::Fit, options.dither};
            return fitPictures(operands[0], {operands.begin() + 1, operands.end()}, fit, out);
        }
        // Convert has no runner here: it leaves the switch and ends in the usage error below.
        case Mode::Convert:
            break;
    }
    throw UsageError(modeUsageLine(options.mode));
}

int runProgram(const std::vector<std::string>& arguments, std::ostream& out) {
    routeQtMessages();
    BmpLoader loader;
    // A picture of another size is told by its header and never decoded.
    loader.requireSize(static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight));
    // The lambda holds the loader by reference, so it must not be called after this function
    // returns.
    return run(
        arguments, out, [&loader](const std::string& path) { return loader.load(path); }, runMode);
}

}  // namespace reelforge
