/*
 * Runs programs as child processes through posix_spawn, on descriptors the caller picks.
 * runProgram opens two files in a temporary directory, passes them to startProgram, closes its own
 * copies, waits through waitForProgram and only then reads the files back. withoutDisplay starts
 * nothing: it builds an argument list for the other functions to run.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProgramStart.h"
#include "TestSupport.h"

extern char** environ;

namespace hxf::test {

pid_t startProgram(const std::vector<std::string>& argv, int out, int errors) {
    std::vector<char*> pointers;
    for (const std::string& argument : argv) {
        // The pointers borrow the strings of argv, which stay alive until posix_spawn has
        // returned; the cast only meets its signature.
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy, so a descriptor opened with O_CLOEXEC still reaches
    // the child as its standard output.
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ), 0)
        << argv[0];
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitForProgram(pid_t pid, int* signal) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (signal != nullptr) {
        *signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    // A normal exit gives 0 to 255, so -1 can't be mistaken for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun runProgram(const std::vector<std::string>& argv) {
    // Files, not pipes: the program never waits for the test to read.
    TempDir dir;
    const std::string outPath = dir / "out";
    const std::string errorsPath = dir / "errors";
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errors = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProgramRun run;
    const pid_t pid = startProgram(argv, out, errors);
    run.pid = pid;
    ::close(out);
    ::close(errors);
    run.exitStatus = waitForProgram(pid, &run.signal);
    run.output = readFile(outPath);
    run.errors = readFile(errorsPath);
    return run;
}

std::vector<std::string> withoutDisplay(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& settings) {
    // env takes its -u options first, then NAME=VALUE words, then the program, so this order
    // matters. It replaces itself with the program, which therefore keeps the process id that
    // startProgram returned.
    std::vector<std::string> all{"/usr/bin/env",    "-u", "DISPLAY",        "-u",
                                 "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
    all.insert(all.end(), settings.begin(), settings.end());
    all.insert(all.end(), argv.begin(), argv.end());
    return all;
}

}  // namespace hxf::test
