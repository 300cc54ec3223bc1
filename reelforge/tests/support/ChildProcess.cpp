/*
 * Starts a program with fork and execve and gathers what it writes and how it ended. The
 * constructor prepares the arguments and environment, opens a pipe each for standard output and
 * standard error, and forks; execChild then sets up the child and replaces it with the program. A
 * test may signal the child or wait for it to reach a state, and then calls finish, which drains
 * both pipes before it reaps the child. m_pid stays positive until then, which tells the
 * destructor whether a child is left to kill.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace reelforge::test {

namespace {

// Call it straight after the failed call, before anything else can change errno.
[[noreturn]] void throwErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execChild(const std::string& program, std::vector<char*>& argv,
                            std::vector<char*>& environment, const ChildOptions& options,
                            int outputPipe, int errorPipe) {
    int out = outputPipe;
    // With a file in its place, the output pipe's write end closes at exec, so finish finds the
    // captured output empty. Opened before the chdir, a relative path starts from the test's
    // folder.
    if (options.stdoutPath) {
        out = ::open(options.stdoutPath->c_str(), O_WRONLY);
    }
    // dup2's copies do not inherit close-on-exec, so descriptors 1 and 2 survive the execve while
    // the pipe ends they came from close. A failed setup step checked here ends as exit status
    // 126, a failed execve as 127.
    if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(errorPipe, STDERR_FILENO) < 0) {
        ::_exit(126);
    }
    if (options.workingDirectory && ::chdir(options.workingDirectory->c_str()) != 0) {
        ::_exit(126);
    }
    // A signal that dumps core (SIGQUIT) must leave no core file behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (options.umask) {
        ::umask(*options.umask);
    }
    // An ignored signal stays ignored across execve, whereas a handler would be reset, so this
    // setting reaches the program.
    if (options.fileSizeLimit) {
        const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit),
                           static_cast<rlim_t>(*options.fileSizeLimit)};
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(program.c_str(), argv.data(), environment.data());
    ::_exit(127);
}

// The test's environment with `extra` set on top, for execve.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text(*variable);
        // The name keeps its '=', so that setting "PATH=x" replaces PATH but not PATHS.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& setting : extra) {
            replaced = replaced || setting.starts_with(name);
        }
        if (!replaced) {
            variables.push_back(text);
        }
    }
    variables.insert(variables.end(), extra.begin(), extra.end());
    return variables;
}

// Reads /proc/PID/NAME whole; empty once the process is gone.
std::string procFile(pid_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

template <typename Condition>
void waitUntil(Condition condition) {
    // Has no deadline of its own: it polls every 5 ms until the condition holds.
    while (!condition()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildOptions& options) {
    // All allocation is done before the fork, because the child may only make async-signal-safe
    // calls. argv points into these strings, so the vector must be complete before the pointers
    // are taken and must not change afterwards.
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables = environmentWith(options.environment);
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);

    int fds[2];
    int errorFds[2];
    // Close-on-exec keeps the original descriptors out of the started program; a stray write end
    // there would hold off the end of the output.
    if (::pipe2(fds, O_CLOEXEC) != 0 || ::pipe2(errorFds, O_CLOEXEC) != 0) {
        throwErrno("pipe2");
    }
    m_pid = ::fork();
    if (m_pid < 0) {
        throwErrno("fork");
    }
    if (m_pid == 0) {
        execChild(program, argv, environment, options, fds[1], errorFds[1]);
    }
    ::close(fds[1]);
    ::close(errorFds[1]);
    // The parent's write ends had to be closed first: while one is open, finish would never read
    // to the end of its pipe.
    m_output = fds[0];
    m_errors = errorFds[0];
}

ChildProcess::~ChildProcess() {
    for (const int fd : {m_output, m_errors}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Only a child that finish has not reaped is killed here, and the wait then leaves no zombie.
    // The check matters, as kill takes -1 to mean every process it may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

// For use before finish, while m_pid still names the child.
void ChildProcess::kill(int signal) {
    ::kill(m_pid, signal);
}

void ChildProcess::waitUntilCatching(int signal) {
    waitUntil([this, signal] {
        // "SigCgt:\t0000000000004002": the caught signals, bit (signal - 1) each.
        const std::string status = procFile(m_pid, "status");
        const auto line = status.find("SigCgt:");
        // An empty status, as when the process is gone, counts as not yet and the polling goes on.
        if (line == std::string::npos) {
            return false;
        }
        const unsigned long long caught = std::stoull(status.substr(line + 7), nullptr, 16);
        // For SIGTERM, 15, the mask 0x4002 shifted right by 14 leaves 1, so it is caught.
        return (caught >> (signal - 1) & 1) != 0;
    });
}

void ChildProcess::waitUntilOpeningFifo() {
    // The kernel's name for where an open of a FIFO waits.
    waitUntil([this] { return procFile(m_pid, "wchan") == "wait_for_partner"; });
}

ChildResult ChildProcess::finish() {
    ChildResult result;
    // Both pipes are read together, so that a child filling one never waits for the other.
    pollfd fds[2] = {{m_output, POLLIN, 0}, {m_errors, POLLIN, 0}};
    std::string* texts[2] = {&result.output, &result.errors};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno("poll");
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, a hang-up included, since the read is what reports the
            // end of the pipe.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // An end or a read error closes this stream's account. poll skips negative
            // descriptors, while m_output and m_errors keep the real ones for the destructor to
            // close.
            if (got <= 0) {
                fds[i].fd = -1;
                --open;
                continue;
            }
            texts[i]->append(buffer, static_cast<std::size_t>(got));
        }
    }
    int status = 0;
    // Waiting comes after the reading: a child blocked on a full pipe would never exit.
    while (::waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throwErrno("waitpid");
        }
    }
    // Once reaped, the pid may go to another process, so the destructor must not signal it.
    m_pid = -1;
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
    ChildProcess child(program, arguments, options);
    // A program that could not be started shows up as exit status 127, not as an exception.
    return child.finish();
}

}  // namespace reelforge::test
