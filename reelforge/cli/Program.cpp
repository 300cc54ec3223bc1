/*
 * Turns the argument list into an exit status: options are parsed, input wildcards expanded, then
 * help, version or the chosen mode runs, all under withErrorLine.
 */
#include "Program.h"

#include "ExitStatus.h"
#include "Lines.h"
#include "Modes.h"
#include "Options.h"
#include "pictures/LibraryMessages.h"
#include "sys/RunningProgram.h"
#include "sys/Wildcards.h"

namespace reelforge {

namespace {

// The inputs of the plain conversion and of --fit, never the output or another mode's files:
// their wildcards, which no Windows shell expands (sys/Wildcards.h).
void expandInputWildcards(Options& options) {
    if ((options.mode != Mode::Convert && options.mode != Mode::Fit) ||
        options.operands.size() < 2) {
        return;
    }
    // The expanded names are a separate list, so cutting the operands back to the output cannot
    // disturb them: {OUT, *.bmp} may become {OUT, a.bmp, b.bmp}.
    std::vector<std::string> inputs =
        sys::expandWildcards({options.operands.begin() + 1, options.operands.end()});
    options.operands.resize(1);
    options.operands.insert(options.operands.end(), inputs.begin(), inputs.end());
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, std::ostream& out) {
    pictures::keepLibraryMessages();
    return withErrorLine(out, [&]() -> int {
        try {
            Options options = parseOptions(arguments);
            // Expansion comes first so that checkOperands sees the names it yields, not the
            // patterns.
            expandInputWildcards(options);
            // Help and version return before checkOperands, so they need no valid operands.
            if (options.help) {
                printText(out, helpText(sys::runningProgramPath()));
                return kExitSuccess;
            }
            if (options.version) {
                printLine(out, versionLine());
                return kExitSuccess;
            }
            const ModeSpec& mode = modeSpec(options.mode);
            checkOperands(mode, options);
            return mode.run(options, out);
        } catch (const UsageError& error) {
            // Caught inside the callable, a usage error ends with its own status and never reaches
            // withErrorLine.
            printLine(out, error.what());
            return kExitUsage;
        }
    });
}

}  // namespace reelforge
