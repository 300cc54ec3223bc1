#include "Program.h"

#include "ExitStatus.h"
#include "Lines.h"
#include "Modes.h"
#include "Options.h"
#include "pictures/LibraryMessages.h"
#include "sys/RunningProgram.h"

namespace reelforge {

int runProgram(const std::vector<std::string>& arguments, std::ostream& out) {
    pictures::keepLibraryMessages();
    return withErrorLine(out, [&]() -> int {
        try {
            const Options options = parseOptions(arguments);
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
            printLine(out, error.what());
            return kExitUsage;
        }
    });
}

}  // namespace reelforge
