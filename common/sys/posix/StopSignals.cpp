/*
 * Turns the signals that ask the program to stop into a number it can poll. The handler only
 * stores the signal in g_stopSignal, where the first one stays until clearStopSignal();
 * stopSignal() gives 0 while there is none. Work that must not be interrupted can hold the signals
 * back on its own thread, and raiseAgain() finally ends the process by the signal itself.
 */
#include "../StopSignals.h"

#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

namespace sys {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Lock-free, so that the handler may store it.
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The previous mask is kept in m_previous through a cast, so a sigset_t must stay within these
// bounds.
static_assert(sizeof(sigset_t) <= 128 && alignof(sigset_t) <= 8);

extern "C" void onStopSignal(int signal) {
    recordStopSignal(signal);
}

sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kStopSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

void installStopSignals(WaitingCalls waitingCalls) {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    // Without SA_RESTART a waiting call fails with EINTR, so its caller gets to look at
    // stopSignal().
    action.sa_flags = waitingCalls == WaitingCalls::Restart ? SA_RESTART : 0;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore {};
    // A write to a closed pipe then fails with EPIPE instead of ending the process.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

int stopSignal() {
    return g_stopSignal.load();
}

void recordStopSignal(int signal) {
    int none = 0;
    // The first signal is the one the program dies by.
    g_stopSignal.compare_exchange_strong(none, signal);
}

void clearStopSignal() {
    g_stopSignal.store(0);
}

StopSignalsBlocked::StopSignalsBlocked() {
    const sigset_t set = stopSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(m_previous));
}

// Puts back the earlier mask rather than unblocking, so signals already blocked before stay
// blocked.
StopSignalsBlocked::~StopSignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(m_previous), nullptr);
}

void blockStopSignals() {
    const sigset_t set = stopSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void unblockStopSignals() {
    const sigset_t set = stopSignalSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The default action comes back before the signal is unblocked, as a pending one is delivered at
// that moment and would otherwise reach the old handler.
void raiseAgain(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // Only a signal whose default is not to end the process gets here.
    ::_exit(128 + signal);
}

std::string signalName(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation
                                   : "signal " + std::to_string(signal);
}

}  // namespace sys
