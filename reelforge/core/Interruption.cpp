#include "Interruption.h"

#include <string.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace reelforge {

namespace {

constexpr std::array kTerminationSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t g_stopSignal = 0;

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kTerminationSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

extern "C" void recordStop(int signal) {
    requestStop(signal);
}

}  // namespace

void stopOnTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = recordStop;
    // No SA_RESTART: a blocking call (opening a FIFO with no writer) returns EINTR, so the
    // job gets to its next check.
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    for (const int signal : kTerminationSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void requestStop(int signal) {
    if (g_stopSignal == 0) {
        g_stopSignal = signal;
    }
}

int stopRequested() {
    return g_stopSignal;
}

void throwIfStopped() {
    if (const int signal = g_stopSignal) {
        const sigset_t set = terminationSet();
        ::sigprocmask(SIG_BLOCK, &set, nullptr);
        throw Stopped(signal);
    }
}

void clearStop() {
    g_stopSignal = 0;
    const sigset_t set = terminationSet();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void endBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // pending while blocked
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::_exit(128 + signal);  // only when the signal did not end the process
}

std::string signalName(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation
                                   : "signal " + std::to_string(signal);
}

BlockedTerminationSignals::BlockedTerminationSignals() {
    const sigset_t set = terminationSet();
    ::sigprocmask(SIG_BLOCK, &set, &m_previous);
}

BlockedTerminationSignals::~BlockedTerminationSignals() {
    ::sigprocmask(SIG_SETMASK, &m_previous, nullptr);
}

}  // namespace reelforge
