// The Windows form of runProgram, over the shared Windows child runner.
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "windows/CapturedRun.h"

namespace hxf::test {

ProgramRun runProgram(const std::vector<std::string>& argv) {
    const common::test::CapturedRun child = common::test::runCaptured(argv.at(0), argv);
    ProgramRun run;
    if (!child.startError.empty()) {
        ADD_FAILURE() << "cannot run " << argv[0] << ": " << child.startError;
        if (child.pid < 0) {
            return run;
        }
    }
    run.pid = child.pid;
    run.exitStatus = static_cast<int>(child.exitCode);
    run.output = child.output;
    run.errors = child.errors;
    return run;
}

}  // namespace hxf::test
