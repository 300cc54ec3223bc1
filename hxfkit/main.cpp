// Without arguments hxfkit is a window; with them, a command line that never starts Qt.
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "StopSignals.h"
#include "Window.h"

int main(int argc, char** argv) {
    if (argc <= 1) {
        return hxf::runWindow(argc, argv);
    }
    std::ios::sync_with_stdio(false);
    hxf::installStopSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return hxf::runCommandLine(args, std::cout, std::cerr);
}
