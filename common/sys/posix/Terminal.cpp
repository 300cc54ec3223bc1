#include "../Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace sys {

namespace {

int fdOf(StandardStream stream) {
    return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool isTerminal(StandardStream stream) {
    return ::isatty(fdOf(stream)) == 1;
}

int terminalColumns(StandardStream stream) {
    winsize size{};
    if (::ioctl(fdOf(stream), TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
}

// A POSIX terminal acts on them as it is.
EscapeSequences::EscapeSequences(StandardStream stream) : m_stream(stream) {}

EscapeSequences::~EscapeSequences() = default;

}  // namespace sys
