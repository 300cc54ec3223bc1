// What reelforge's exit status tells.
#pragma once

namespace reelforge {

enum ExitStatus : int {
    kExitSuccess = 0,
    // A bitmap failed, or a file or console operation did.
    kExitFailure = 1,
    kExitUsage = 2,
    // Plus the signal's number: a termination signal stopped the run (Interruption.h).
    kExitStopped = 128,
};

}  // namespace reelforge
