// stop-on-signal [read]: follows the stop rule as the programs do. Installs the stop handler,
// says "ready", waits for a stop (at most 30 s) or, with `read`, waits in a read of a pipe
// that nothing writes to, says which stop came and ends by it.
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "sys/Console.h"
#include "sys/StopSignals.h"
#include "sys/windows/Win32.h"

namespace {

// The read a stop must cut short, of a pipe whose writer never writes; says how it ended.
void readUntilStopped() {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ::CreatePipe(&readEnd, &writeEnd, nullptr, 0);
    char byte = 0;
    DWORD got = 0;
    if (::ReadFile(readEnd, &byte, 1, &got, nullptr) != 0) {
        std::cout << "read " << got << " bytes" << std::endl;
    } else if (sys::win::errnoOf(::GetLastError()) == EINTR) {
        std::cout << "read cut short" << std::endl;
    } else {
        std::cout << "read failed: error " << ::GetLastError() << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    sys::useConsoleStreams();
    const bool read = sys::programArguments(argc, argv).size() > 1;
    sys::installStopSignals(read ? sys::WaitingCalls::Interrupt : sys::WaitingCalls::Restart);
    std::cout << "ready" << std::endl;
    if (read) {
        readUntilStopped();
    }
    for (int i = 0; i < 3000 && sys::stopSignal() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int signal = sys::stopSignal();
    if (signal == 0) {
        std::cout << "no stop came" << std::endl;
        return 3;
    }
    {
        const sys::StopSignalsBlocked blocked;  // the clean-up
        std::cout << "stopped by " << sys::signalName(signal) << std::endl;
    }
    sys::raiseAgain(signal);
}
