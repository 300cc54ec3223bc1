#include "../Console.h"

namespace sys {

// A terminal here takes the UTF-8 bytes as they are.
std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void useConsoleStreams() {}

}  // namespace sys
