// Without arguments, or with --window first, hxfkit hands over to its window program;
// otherwise it is a command line, which loads no Qt.
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "WindowHandOff.h"
#include "sys/Console.h"
#include "sys/RunningProgram.h"
#include "sys/StopSignals.h"

int main(int argc, char** argv) {
    sys::restrictLibrarySearch();
    std::ios::sync_with_stdio(false);  // before useConsoleStreams: it replaces the buffers
    sys::useConsoleStreams();
    const std::vector<std::string> arguments = sys::programArguments(argc, argv);
    if (arguments.size() <= 1) {
        return hxf::handOverToWindow({}, std::cerr);
    }
    if (arguments[1] == "--window") {
        // Every argument after it is an image, never an option.
        return hxf::handOverToWindow(
            std::vector<std::string>(arguments.begin() + 2, arguments.end()), std::cerr);
    }
    sys::installStopSignals(sys::WaitingCalls::Restart);
    const std::vector<std::string> args(arguments.begin() + 1, arguments.end());
    return hxf::runCommandLine(args, std::cout, std::cerr);
}
