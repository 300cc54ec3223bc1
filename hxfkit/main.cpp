// Without arguments hxfkit is a window; with them, a command line that never starts Qt.
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        args.push_back("--help");
    }
    return hxf::runCommandLine(args, std::cout, std::cerr);
}
