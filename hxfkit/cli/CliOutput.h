// The command line's two channels. Writes to standard output that a script can trust: a
// write that fails (a full disk, a closed pipe) is noticed and ends the job with exit
// status 1, rather than leaving cut-off output behind an exit status of 0. Errors go to
// standard error through one function, so they all read alike.
#pragma once

#include <cerrno>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace hxf {

class OutputFailed : public std::runtime_error {
public:
    explicit OutputFailed(int error)
        : std::runtime_error(
              "standard output could not be written" +
              (error != 0 ? ": " + std::system_category().message(error) : std::string())) {}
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

// "hxfkit: MESSAGE" on a line of its own.
inline void printError(std::ostream& err, std::string_view message) {
    err << "hxfkit: " << message << '\n' << std::flush;
}

}  // namespace hxf
