// replace-program PROGRAM ARGS...: hands the process over to PROGRAM with ARGS as its
// arguments (PROGRAM's own name first); when the system refused, prints its error number and
// ends with 99.
#include <filesystem>
#include <iostream>

#include "sys/Console.h"
#include "sys/Exec.h"

int main(int argc, char** argv) {
    sys::useConsoleStreams();
    const std::vector<std::string> arguments = sys::programArguments(argc, argv);
    if (arguments.size() < 2) {
        return 98;
    }
    const std::error_code error = sys::replaceProgram(
        std::filesystem::path(std::u8string(arguments[1].begin(), arguments[1].end())),
        std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    std::cout << "error " << error.value() << '\n' << std::flush;
    return 99;
}
