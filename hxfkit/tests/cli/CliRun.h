// Runs hxfkit's command line in this process with captured streams.
#pragma once

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace hxf::test {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

inline CliRun runCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

// Standard output on a full disk: every write fails, as on /dev/full.
class FullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// runCli with a standard output that cannot be written; `out` stays empty.
inline CliRun runCliWithFullOutput(const std::vector<std::string>& args) {
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    const int status = runCommandLine(args, out, err);
    return {status, {}, err.str()};
}

}  // namespace hxf::test
