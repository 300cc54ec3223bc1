// Running a worker to its end on the command line.
#pragma once

#include <atomic>
#include <memory>
#include <ostream>

#include "hxf/jobs/TThread.h"

namespace hxf {

// Gives `worker` a front end of its own: its lines go to `out` in publishing order, each written
// before the worker goes on; a message box becomes its text on `err`. A line that cannot be written
// stops the worker as a stop signal does (the file it was writing is removed); the returned value
// then holds the system's reason (errno), 0 until then.
std::shared_ptr<std::atomic<int>> attachStreams(std::ostream& out, std::ostream& err,
                                                TThread& worker);

// After the worker: flushes `out` and says on `err` when a line could not be written.
// True when every line reached `out`.
bool outputWritten(std::ostream& out, std::ostream& err, std::atomic<int>& failure);

// Starts the worker and waits for it; false (after a line on `err`) when an exception ended it.
bool runWorker(TThread& worker, std::ostream& err);

// When a stop signal ended the job: flushes both streams, then dies by that signal, so
// that the caller (a shell loop, a script) sees it. Otherwise returns at once.
void endIfStopped(std::ostream& out, std::ostream& err);

}  // namespace hxf
