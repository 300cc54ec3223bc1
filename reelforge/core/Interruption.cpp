/*
 * Lets a run notice a stop signal at points of its own choosing, as an exception outside the
 * handler.
 */
#include "Interruption.h"

namespace reelforge {

void stopOnTerminationSignals() {
    sys::installStopSignals(sys::WaitingCalls::Interrupt);
}

void throwIfStopped() {
    if (const int signal = sys::stopSignal()) {
        sys::blockStopSignals();
        throw Stopped(signal);
    }
}

void clearStop() {
    sys::clearStopSignal();
    sys::unblockStopSignals();
}

}  // namespace reelforge
