// reelforge's use of the stop signals (sys/StopSignals.h): a blocking call such as the open
// of a FIFO with no writer returns when one arrives, and the run notices the stop at its
// next check by throwing Stopped, after which the signals stay blocked until the program
// ends by the signal (sys::raiseAgain).
#pragma once

#include <exception>
#include <string>

#include "sys/StopSignals.h"

namespace reelforge {

// Thrown by throwIfStopped(); the stop signals are blocked from then on.
class Stopped : public std::exception {
public:
    explicit Stopped(int signal) : m_signal(signal) {}
    int signal() const { return m_signal; }
    const char* what() const noexcept override { return "stopped by a signal"; }

private:
    int m_signal;
};

// Installs the recording handler for the stop signals, without restarting waiting calls, and
// ignores SIGPIPE, so that a closed standard output is a failed write. For programs; call
// once at start-up.
void stopOnTerminationSignals();

// What the handler does: records `signal` (the first one wins). Also the test seam.
inline void requestStop(int signal) {
    sys::recordStopSignal(signal);
}
// The recorded signal, or 0.
inline int stopRequested() {
    return sys::stopSignal();
}
// When a stop was requested: blocks the stop signals and throws Stopped.
void throwIfStopped();
// Forgets a request and unblocks the signals (tests only).
void clearStop();

// "SIGTERM" for SIGTERM.
inline std::string signalName(int signal) {
    return sys::signalName(signal);
}

}  // namespace reelforge
