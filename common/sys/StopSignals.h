// How a job is stopped from outside: SIGINT, SIGTERM, SIGHUP and SIGQUIT (Ctrl+C, Ctrl+Break
// and closing the console elsewhere) only record that a stop was asked for; the job notices
// it at its next check, cleans up with these signals blocked (so that a second one cannot
// cut the clean-up short), says what it did, and the program then ends by the same signal,
// so that whoever started it (a shell loop, a script) sees it as it would for cp or tar.
// SIGPIPE is ignored, so that a closed pipe comes back as a failed write.
#pragma once

#include <string>

namespace sys {

// What a call that waits (a read of a pipe, the open of a FIFO with no writer) does when a
// stop signal arrives: goes on waiting, or returns so that the job gets to its next check.
enum class WaitingCalls { Restart, Interrupt };

// Installs the recording handler for the stop signals and ignores SIGPIPE. Called once by a
// program, before it starts a job.
void installStopSignals(WaitingCalls waitingCalls);
// The signal that asked for the stop, or 0. The first one is kept.
int stopSignal();
// What the handler does; also the seam for tests.
void recordStopSignal(int signal);
// Forgets a recorded signal (for tests).
void clearStopSignal();

// While alive, the stop signals are blocked in the calling thread; they are delivered when
// it goes.
class StopSignalsBlocked {
public:
    StopSignalsBlocked();
    ~StopSignalsBlocked();
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

private:
    alignas(8) unsigned char m_previous[128];  // the signal mask before, opaque
};

// Blocks the stop signals in the calling thread until unblockStopSignals(): from the stop's
// notice to the program's end.
void blockStopSignals();
void unblockStopSignals();

// Restores the default action of `signal`, unblocks it and raises it; does not return.
[[noreturn]] void raiseAgain(int signal);

// "SIGTERM" for SIGTERM.
std::string signalName(int signal);

}  // namespace sys
