// How a job that writes is stopped from outside: SIGINT, SIGTERM, SIGHUP and SIGQUIT only
// ask the running job to stop at its next chunk, so it can remove the file it was writing
// and flush its lines; the front end then dies by the same signal, so that whoever started
// it (a shell loop, a script) sees the signal as it would for cp or tar. SIGPIPE is ignored,
// so that a closed pipe comes back as a failed write.
#pragma once

#include <signal.h>

namespace hxf {

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT that only record the signal,
// and ignores SIGPIPE. Called once by a front end, before it starts a job.
void installStopSignals();
// The signal that asked the running job to stop, or 0.
int stopSignal();
// Forgets a recorded signal (for tests).
void clearStopSignal();

// While alive, the four stop signals are blocked in the calling thread, so that a second
// one cannot cut a clean-up short; they are delivered when it goes.
class StopSignalsBlocked {
public:
    StopSignalsBlocked();
    ~StopSignalsBlocked();
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};

// Restores the default action of `signal`, unblocks it and raises it; does not return.
[[noreturn]] void raiseAgain(int signal);

}  // namespace hxf
