// Without arguments, or with --window first, hxfkit hands over to its window program;
// otherwise it is a command line, which loads no Qt.
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "WindowHandOff.h"
#include "sys/Console.h"
#include "sys/ConsoleWindow.h"
#include "sys/RunningProgram.h"
#include "sys/StopSignals.h"
#include "sys/Wildcards.h"

namespace {

// The window takes over from here: a console Explorer made for hxfkit.exe may close at once,
// unless the hand-over failed and left a line to read.
int handOver(const std::vector<std::string>& images) {
    const int status = hxf::handOverToWindow(images, std::cerr);
    if (status != hxf::kExitOk && sys::hasOwnConsoleWindow()) {
        sys::waitForKeyToClose(std::cout);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    sys::restrictLibrarySearch();
    std::ios::sync_with_stdio(false);  // before useConsoleStreams: it replaces the buffers
    sys::useConsoleStreams();
    const std::vector<std::string> arguments = sys::programArguments(argc, argv);
    if (arguments.size() <= 1) {
        return handOver({});
    }
    if (arguments[1] == "--window") {
        // Every argument after it is an image, never an option.
        return handOver(
            sys::expandWildcards(std::vector<std::string>(arguments.begin() + 2, arguments.end())));
    }
    const std::vector<std::string> args(arguments.begin() + 1, arguments.end());
    if (hxf::opensDroppedFiles() && hxf::areOnlyFiles(args)) {
        return handOver(args);
    }
    // Checked before the job runs, while the console has this process alone.
    const bool ownWindow = sys::hasOwnConsoleWindow();
    sys::installStopSignals(sys::WaitingCalls::Restart);
    const int status = hxf::runCommandLine(args, std::cout, std::cerr);
    if (ownWindow) {
        std::cout.flush();
        sys::waitForKeyToClose(std::cout);
    }
    return status;
}
