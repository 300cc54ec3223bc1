#include "../Terminal.h"
#include "Win32.h"

namespace sys {

namespace {

HANDLE handleOf(StandardStream stream) {
    return ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace

bool isTerminal(StandardStream stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(handleOf(stream), &mode) != 0;
}

int terminalColumns(StandardStream stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(handleOf(stream), &info) == 0) {
        return 0;
    }
    // The visible window, not the buffer, which is often far wider.
    return info.srWindow.Right - info.srWindow.Left + 1;
}

EscapeSequences::EscapeSequences(StandardStream stream) : m_stream(stream) {
    const HANDLE console = handleOf(stream);
    DWORD mode = 0;
    if (::GetConsoleMode(console, &mode) == 0) {
        m_understood = false;
        return;
    }
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
        return;  // on already (Windows Terminal, or a parent that turned it on)
    }
    // Refused by the consoles before Windows 10: those show sequences as text.
    m_understood = ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    m_restore = m_understood;
    m_mode = mode;
}

EscapeSequences::~EscapeSequences() {
    if (m_restore) {
        ::SetConsoleMode(handleOf(m_stream), static_cast<DWORD>(m_mode));
    }
}

}  // namespace sys
