// stop-on-signal: follows the stop rule as the programs do. Installs the stop handler, says
// "ready", waits for a stop (at most 30 s), says which one stopped it and ends by it.
#include <chrono>
#include <iostream>
#include <thread>

#include "sys/Console.h"
#include "sys/StopSignals.h"

int main() {
    sys::useConsoleStreams();
    sys::installStopSignals(sys::WaitingCalls::Restart);
    std::cout << "ready" << std::endl;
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
