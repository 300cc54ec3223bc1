// console-line: says whether standard output is a console and whether it has a width, then
// prints Chinese text whose UTF-8 sequences are cut across separate writes, as the programs'
// streams may cut them.
#include <iostream>

#include "sys/Console.h"
#include "sys/Terminal.h"

int main() {
    sys::useConsoleStreams();
    const bool console = sys::isTerminal(sys::StandardStream::Output);
    const bool columns = sys::terminalColumns(sys::StandardStream::Output) > 0;
    std::cout << (console ? "console" : "file or pipe") << (columns ? ", with" : ", no")
              << " columns: ";
    std::cout << "\xE5\x9B" << std::flush;  // 固件 动画
    std::cout << "\xBA\xE4\xBB\xB6 \xE5\x8A" << std::flush;
    std::cout << "\xA8\xE7\x94\xBB" << std::endl;
    return std::cout ? 0 : 1;
}
