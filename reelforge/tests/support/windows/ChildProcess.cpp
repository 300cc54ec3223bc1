// The Windows form of runChild, over the shared Windows child runner. The options that only
// a POSIX child can have (a umask, a file size limit, an output device) fail the test that
// asks.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include "windows/CapturedRun.h"

namespace reelforge::test {

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
    ChildResult result;
    if (options.stdoutPath || options.umask || options.fileSizeLimit) {
        ADD_FAILURE() << "a Windows child has no output device, umask or file size limit";
        return result;
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const common::test::CapturedRun child =
        common::test::runCaptured(program, argv, {options.environment, options.workingDirectory});
    if (!child.startError.empty()) {
        ADD_FAILURE() << "cannot run " << program << ": " << child.startError;
        if (child.pid < 0) {
            return result;
        }
    }
    result.exitStatus = static_cast<int>(child.exitCode);
    result.output = child.output;
    result.errors = child.errors;
    return result;
}

}  // namespace reelforge::test
