// Running a program under test as a Windows parent does: CreateProcessW with its standard
// output and error on inheritable files, its exit code through GetExitCodeProcess. The test
// supports of both programs build their child runners on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace common::test {

struct CapturedRunOptions {
    // Variables ("NAME=value") set for the child on top of the test's own environment.
    std::vector<std::string> environment;
    // The child's working folder (UTF-8); the test's own when unset.
    std::optional<std::string> workingDirectory;
};

struct CapturedRun {
    // Empty when the child ran; otherwise why it could not start.
    std::string startError;
    unsigned long exitCode = 0;
    long pid = -1;
    std::string output;
    std::string errors;
};

// Runs `program` (UTF-8 path) with `argv` (argv[0] first, UTF-8) to its end.
CapturedRun runCaptured(const std::string& program, const std::vector<std::string>& argv,
                        const CapturedRunOptions& options = {});

}  // namespace common::test
