// The stop rule on Windows: the console's control events stand for the signals. Ctrl+C is
// SIGINT and Ctrl+Break SIGBREAK, as the C library names them; closing the console, logging
// off and shutting down are SIGTERM. The handler only records, and the job stops at its next
// check as on Linux.
#include <atomic>
#include <csignal>

#include "../StopSignals.h"
#include "Win32.h"

namespace sys {

namespace {

std::atomic<int> g_stopSignal{0};
// The thread whose waiting read or write a stop cuts short (WaitingCalls::Interrupt): the
// one that installed the handler.
std::atomic<HANDLE> g_waitingThread{nullptr};

// How long the system lets a handler run after closing the console before it ends the
// process anyway.
constexpr DWORD kCloseGrace = 5000;

int signalOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return SIGINT;
        case CTRL_BREAK_EVENT:
            return SIGBREAK;
        default:
            return SIGTERM;
    }
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    recordStopSignal(signalOf(event));
    if (const HANDLE thread = g_waitingThread.load()) {
        // A read of a silent pipe or a write to a full one then fails with
        // ERROR_OPERATION_ABORTED, which is EINTR, and the job gets to its check as on Linux.
        ::CancelSynchronousIo(thread);
    }
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // For these the process is ended as soon as the handler returns: waiting here gives
        // the job the time to clean up and end the program itself (raiseAgain ends this
        // thread with the others), within the time the system allows.
        ::Sleep(kCloseGrace);
    }
    return TRUE;
}

}  // namespace

void installStopSignals(WaitingCalls waitingCalls) {
    if (waitingCalls == WaitingCalls::Interrupt && g_waitingThread.load() == nullptr) {
        g_waitingThread.store(::OpenThread(THREAD_TERMINATE, FALSE, ::GetCurrentThreadId()));
    }
    static std::atomic<bool> installed{false};
    if (!installed.exchange(true)) {
        ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);  // once: the system keeps a list
    }
    // No SIGPIPE: a write to a closed pipe fails with ERROR_NO_DATA, which is EPIPE here.
}

int stopSignal() {
    return g_stopSignal.load();
}

void recordStopSignal(int signal) {
    int none = 0;
    g_stopSignal.compare_exchange_strong(none, signal);  // the first one is kept
}

void clearStopSignal() {
    g_stopSignal.store(0);
}

// Blocking has nothing to do: the handler never ends the process for Ctrl+C or Ctrl+Break, so
// a second one cannot cut a clean-up short, and for a closed console it waits for the
// program's own end.
StopSignalsBlocked::StopSignalsBlocked() : m_previous{} {}

StopSignalsBlocked::~StopSignalsBlocked() = default;

void blockStopSignals() {}

void unblockStopSignals() {}

void raiseAgain(int /*signal*/) {
    // What the system's own handler does for every control event, so that a parent sees the
    // program ended by Ctrl+C as any other.
    ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

std::string signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGBREAK:
            return "SIGBREAK";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "signal " + std::to_string(signal);
    }
}

}  // namespace sys
