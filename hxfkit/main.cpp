// Without arguments, or with --window first, hxfkit hands over to its window program;
// otherwise it is a command line, which loads no Qt.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "WindowHandOff.h"
#include "sys/StopSignals.h"

int main(int argc, char** argv) {
    if (argc <= 1) {
        return hxf::handOverToWindow({}, std::cerr);
    }
    if (std::strcmp(argv[1], "--window") == 0) {
        // Every argument after it is an image, never an option.
        return hxf::handOverToWindow(std::vector<std::string>(argv + 2, argv + argc), std::cerr);
    }
    std::ios::sync_with_stdio(false);
    sys::installStopSignals(sys::WaitingCalls::Restart);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return hxf::runCommandLine(args, std::cout, std::cerr);
}
