// The command line's two channels. Writes to standard output that a script can trust: a
// write that fails (a full disk, a closed pipe) is noticed and ends the job with exit
// status 1, rather than leaving cut-off output behind an exit status of 0. Errors go to
// standard error through the one error printer (ErrorLine.h), so they all read alike.
#pragma once

#include <cerrno>
#include <ostream>
#include <string>
#include <system_error>

#include "hxf/jobs/ErrorLine.h"
#include "sys/Error.h"

namespace hxf {

// A failed operation's error (Outcome.h): standard output, and the system's reason.
class OutputFailed : public sys::Error {
public:
    explicit OutputFailed(int error)
        : sys::Error(
              error, "write", "standard output",
              "standard output could not be written" +
                  // errno's wording: on Windows the system's own numbers are another set.
                  (error != 0 ? ": " + std::generic_category().message(error) : std::string())) {}
};

// Throws OutputFailed when a write to `out` has failed; with `flush`, flushes it first,
// so that what it holds is known to be written.
inline void checkOutput(std::ostream& out, bool flush = false) {
    if (flush && out) {
        errno = 0;
        out.flush();
    }
    if (!out) {
        throw OutputFailed(errno);
    }
}

}  // namespace hxf
