// Runs a program as a child process with its standard output captured, for tests of the
// real reelforge binary and of tools such as ImageMagick. runChild has a Linux and a Windows
// form (windows/ChildProcess.cpp); the ChildProcess class, for signals and FIFOs, is Linux's.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace reelforge::test {

struct ChildOptions {
    // Standard output goes to this file (e.g. /dev/full) instead of being captured. This,
    // the umask and the file size limit are Linux's: a Windows child fails the test.
    std::optional<std::string> stdoutPath;
    std::optional<mode_t> umask;
    // RLIMIT_FSIZE in bytes; SIGXFSZ is ignored so that a longer write fails with EFBIG.
    std::optional<long> fileSizeLimit;
    // The child's working folder.
    std::optional<std::string> workingDirectory;
    // Variables ("NAME=value") set for the child on top of the test's own environment.
    std::vector<std::string> environment;
};

struct ChildResult {
    std::string output;
    // Standard error, captured apart from the output.
    std::string errors;
    // The exit status, or -1 when a signal ended the child.
    int exitStatus = -1;
    // The signal that ended the child, or 0.
    int signal = 0;
};

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void kill(int signal);
    // Returns once the child has a handler for `signal` (so that it no longer dies by it
    // at once); ctest's timeout ends the test if it never gets one.
    void waitUntilCatching(int signal);
    // Returns once the child waits in the open of a FIFO for the other end.
    void waitUntilOpeningFifo();
    // Reads the captured output to its end, then waits for the child.
    ChildResult finish();

private:
    pid_t m_pid = -1;
    int m_output = -1;
    int m_errors = -1;
};

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options = {});

}  // namespace reelforge::test
