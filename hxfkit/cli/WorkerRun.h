// Running a worker to its end on the command line.
#pragma once

#include <ostream>

#include "TThread.h"

namespace hxf {

// Lines go to `out` in publishing order, each written before its worker goes on; a
// message box becomes its text on `err`.
void installStreams(std::ostream& out, std::ostream& err);

// Starts the worker and waits for it; false (after a line on `err`) when an exception ended it.
bool runWorker(TThread& worker, std::ostream& err);

// When a stop signal ended the job: flushes both streams, then dies by that signal, so
// that the caller (a shell loop, a script) sees it. Otherwise returns at once.
void endIfStopped(std::ostream& out, std::ostream& err);

}  // namespace hxf
