// SIGINT, SIGTERM, SIGHUP and SIGQUIT stop a job between two pieces of work instead of
// killing it half-way: their handler only records the signal; the job notices it at its next
// check, cleans up with these signals blocked (so that a second one cannot cut the clean-up
// short), says what it did, and then ends by the signal with its default action.
#pragma once

#include <signal.h>

#include <exception>
#include <string>

namespace reelforge {

// Thrown by throwIfStopped(); the termination signals are blocked from then on.
class Stopped : public std::exception {
public:
    explicit Stopped(int signal) : m_signal(signal) {}
    int signal() const { return m_signal; }
    const char* what() const noexcept override { return "stopped by a signal"; }

private:
    int m_signal;
};

// Installs the recording handler for the termination signals and ignores SIGPIPE, so that a
// closed standard output is a failed write. For programs; call once at start-up.
void stopOnTerminationSignals();

// What the handler does: records `signal` (the first one wins). Also the test seam.
void requestStop(int signal);
// The recorded signal, or 0.
int stopRequested();
// When a stop was requested: blocks the termination signals and throws Stopped.
void throwIfStopped();
// Forgets a request and unblocks the signals (tests only).
void clearStop();

// Ends the process by `signal` with its default action.
[[noreturn]] void endBySignal(int signal);

// "SIGTERM" for SIGTERM.
std::string signalName(int signal);

// Blocks the termination signals for its lifetime (restoring the mask before it): a step that
// must not be split, such as giving a finished file its name.
class BlockedTerminationSignals {
public:
    BlockedTerminationSignals();
    ~BlockedTerminationSignals();
    BlockedTerminationSignals(const BlockedTerminationSignals&) = delete;
    BlockedTerminationSignals& operator=(const BlockedTerminationSignals&) = delete;

private:
    sigset_t m_previous{};
};

}  // namespace reelforge
