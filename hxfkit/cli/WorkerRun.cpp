#include "WorkerRun.h"

#include "FrontEnd.h"
#include "StopSignals.h"

namespace hxf {

void installStreams(std::ostream& out, std::ostream& err) {
    installFrontEnd(streamFrontEnd(out, err));
}

bool runWorker(TThread& worker, std::ostream& err) {
    worker.Resume();
    worker.WaitFor();
    if (const std::exception_ptr fatal = worker.FatalException()) {
        try {
            std::rethrow_exception(fatal);
        } catch (const std::exception& error) {
            err << "hxfkit: " << error.what() << '\n';
        } catch (...) {
            err << "hxfkit: the job ended with an unknown error\n";
        }
        return false;
    }
    return true;
}

void endIfStopped(std::ostream& out, std::ostream& err) {
    const int signal = stopSignal();
    if (signal == 0) {
        return;
    }
    const StopSignalsBlocked blocked;
    out.flush();
    err.flush();
    raiseAgain(signal);
}

}  // namespace hxf
