// How reelforge's lines reach standard output, and how an error becomes a line: the one place
// that checks the stream and the one place that words an error.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace reelforge {

// Writes `text` (whole lines) and flushes; throws EInOutError for "standard output" when the
// stream fails.
void printText(std::ostream& out, const std::string& text);
// printText of `line` and a line feed.
void printLine(std::ostream& out, const std::string& line);
// printLine for standard error: a failure throws EInOutError for "standard error".
void printErrorLine(std::ostream& errors, const std::string& line);

// Runs `body` and returns its exit status; an error that escapes it becomes the error line
// ("EInOutError: PATH: REASON", …) and exit status 1, a stop by a termination signal a line
// that says so and 128 + the signal's number. When even that line cannot be printed, the exit
// status is all that tells.
int withErrorLine(std::ostream& out, const std::function<int()>& body);

}  // namespace reelforge
