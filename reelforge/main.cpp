// reelforge OUT.ani A.bmp [B.bmp ...]: BMP frames to one ANI1 animation; with an option, it
// also reads, shows and extracts animations and makes them from any picture.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "RunModes.h"
#include "SaveFile.h"

int main(int argc, char** argv) {
    // A closed standard output becomes a failed write with an exit status, not a silent
    // death that would leave the temporary file behind.
    std::signal(SIGPIPE, SIG_IGN);
    reelforge::SaveFile::removeTemporaryOnSignals();
    return reelforge::runProgram(std::vector<std::string>(argv + 1, argv + argc), std::cout);
}
