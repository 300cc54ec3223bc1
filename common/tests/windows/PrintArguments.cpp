// print-arguments ARGS...: each argument after its own name as the system layer gives it, one
// line of hexadecimal UTF-8 bytes each, so that a test sees the bytes whatever the code page.
// Its exit status is the number of arguments.
#include <cstdio>
#include <iostream>
#include <string>

#include "sys/Console.h"

int main(int argc, char** argv) {
    sys::useConsoleStreams();
    const std::vector<std::string> arguments = sys::programArguments(argc, argv);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        for (const char c : arguments[i]) {
            char hex[3];
            std::snprintf(hex, sizeof(hex), "%02x", static_cast<unsigned char>(c));
            std::cout << hex;
        }
        std::cout << '\n';
    }
    std::cout.flush();
    return std::cout ? static_cast<int>(arguments.size() - 1) : 100;
}
