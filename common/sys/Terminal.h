// Whether a standard stream is a terminal, and how wide it is.
#pragma once

namespace sys {

enum class StandardStream { Output, Error };

bool isTerminal(StandardStream stream);
// The terminal's width in columns, read anew each time (it may be resized); 0 when the
// stream is no terminal or will not say.
int terminalColumns(StandardStream stream);

// While it lives, the terminal on `stream` acts on escape sequences (a Windows console does so
// only when asked: its virtual-terminal processing); the console's mode comes back when it
// goes. understood() is false where the terminal will not act on them: a caller then erases
// with spaces rather than writing sequences that would show as text.
class EscapeSequences {
public:
    explicit EscapeSequences(StandardStream stream);
    ~EscapeSequences();
    EscapeSequences(const EscapeSequences&) = delete;
    EscapeSequences& operator=(const EscapeSequences&) = delete;

    bool understood() const { return m_understood; }

private:
    StandardStream m_stream;
    bool m_understood = true;
    bool m_restore = false;
    unsigned long m_mode = 0;  // the console's mode before
};

}  // namespace sys
