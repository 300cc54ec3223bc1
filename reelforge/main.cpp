// reelforge OUT.ani A.bmp [B.bmp ...]: BMP frames to one ANI1 animation.
#include <iostream>
#include <string>
#include <vector>

#include "Interruption.h"
#include "Run.h"

int main(int argc, char** argv) {
    reelforge::stopOnTerminationSignals();
    const int status = reelforge::run(std::vector<std::string>(argv + 1, argv + argc), std::cout);
    std::cout.flush();
    // A stopped run has cleaned up and said so; it ends as the signal would have ended it.
    if (const int signal = reelforge::stopRequested()) {
        reelforge::endBySignal(signal);
    }
    return status;
}
