// reelforge OUT.ani A.bmp [B.bmp ...]: BMP frames to one ANI1 animation; with an option, it
// also reads, shows and extracts animations and makes them from any picture.
#include <iostream>
#include <string>
#include <vector>

#include "DroppedPictures.h"
#include "Interruption.h"
#include "Program.h"
#include "sys/Console.h"
#include "sys/ConsoleWindow.h"
#include "sys/RunningProgram.h"

int main(int argc, char** argv) {
    sys::restrictLibrarySearch();
    sys::useConsoleStreams();
    const std::vector<std::string> arguments = sys::programArguments(argc, argv);
    reelforge::stopOnTerminationSignals();
    // Started from Explorer: its window closes with the program, so it waits for a key.
    const bool ownWindow = sys::hasOwnConsoleWindow();
    const std::vector<std::string> operands(arguments.begin() + 1, arguments.end());
    const int status = ownWindow ? reelforge::runInOwnConsoleWindow(operands, std::cout)
                                 : reelforge::runProgram(operands, std::cout);
    std::cout.flush();
    // A stopped run has cleaned up and said so; it ends as the signal would have ended it.
    if (const int signal = reelforge::stopRequested()) {
        sys::raiseAgain(signal);
    }
    if (ownWindow) {
        sys::waitForKeyToClose(std::cout);
    }
    return status;
}
