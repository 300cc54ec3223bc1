#include "WorkerRun.h"

#include <cerrno>
#include <new>

#include "CliOutput.h"
#include "hxf/jobs/FrontEnd.h"
#include "sys/StopSignals.h"

namespace hxf {

std::shared_ptr<std::atomic<int>> attachStreams(std::ostream& out, std::ostream& err,
                                                TThread& worker) {
    auto failure = std::make_shared<std::atomic<int>>(0);
    FrontEnd frontEnd = streamFrontEnd(out, err);
    frontEnd.statusLog = [&out, &worker, failure](const std::string& line) {
        if (failure->load() != 0) {
            return;  // the worker is stopping; its last lines have nowhere to go
        }
        // Cleared so that an errno left by an earlier call is not taken for the reason of this
        // write.
        errno = 0;
        out << line << '\n' << std::flush;  // a line reaches a log whole, before the job goes on
        if (!out) {
            failure->store(errno != 0 ? errno : EIO);
            worker.Terminate();
        }
    };
    worker.setFrontEnd(std::move(frontEnd));
    return failure;
}

bool outputWritten(std::ostream& out, std::ostream& err, std::atomic<int>& failure) {
    // An earlier reason is kept: the final flush is tested only while no line has failed.
    if (failure.load() == 0) {
        try {
            checkOutput(out, true);
        } catch (const OutputFailed&) {
            failure.store(errno != 0 ? errno : EIO);
        }
    }
    if (failure.load() == 0) {
        return true;
    }
    printOutcome(err, Outcome::failed(OutputFailed(failure.load())));
    return false;
}

bool runWorker(TThread& worker, std::ostream& err) {
    worker.Resume();
    worker.WaitFor();
    if (const std::exception_ptr fatal = worker.FatalException()) {
        try {
            std::rethrow_exception(fatal);
        } catch (const std::bad_alloc&) {
            printError(err, kOutOfMemory);
        } catch (const std::exception& error) {
            printError(err, error.what());
        } catch (...) {
            printError(err, "the job ended with an unknown error");
        }
        return false;
    }
    return true;
}

void endIfStopped(std::ostream& out, std::ostream& err) {
    const int signal = sys::stopSignal();
    if (signal == 0) {
        return;
    }
    const sys::StopSignalsBlocked blocked;
    // Flushed by hand, since death by a signal runs no destructors.
    out.flush();
    err.flush();
    sys::raiseAgain(signal);
}

}  // namespace hxf
