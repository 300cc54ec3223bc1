// reelforge OUT.ani A.bmp [B.bmp ...]: BMP frames to one ANI1 animation; with an option, it
// also reads, shows and extracts animations and makes them from any picture.
#include <iostream>
#include <string>
#include <vector>

#include "Interruption.h"
#include "Program.h"
#include "sys/Console.h"
#include "sys/RunningProgram.h"

int main(int argc, char** argv) {
    sys::restrictLibrarySearch();
    sys::useConsoleStreams();
    const std::vector<std::string> arguments = sys::programArguments(argc, argv);
    reelforge::stopOnTerminationSignals();
    const int status = reelforge::runProgram(
        std::vector<std::string>(arguments.begin() + 1, arguments.end()), std::cout);
    std::cout.flush();
    // A stopped run has cleaned up and said so; it ends as the signal would have ended it.
    if (const int signal = reelforge::stopRequested()) {
        sys::raiseAgain(signal);
    }
    return status;
}
