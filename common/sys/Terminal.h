// Whether a standard stream is a terminal, and how wide it is.
#pragma once

namespace sys {

enum class StandardStream { Output, Error };

bool isTerminal(StandardStream stream);
// The terminal's width in columns, read anew each time (it may be resized); 0 when the
// stream is no terminal or will not say.
int terminalColumns(StandardStream stream);

}  // namespace sys
