/*
 * Writes text to a stream with its failure checked, and turns an exception that ends a run into
 * one line and an exit status. The three print functions all end in printTo; withErrorLine wraps a
 * command's body and prints its message through printLine.
 */
#include "Lines.h"

#include <cerrno>
#include <new>

#include "EInOutError.h"
#include "ExitStatus.h"
#include "Interruption.h"
#include "Messages.h"

namespace reelforge {

namespace {

void printTo(std::ostream& stream, const std::string& text, const char* streamName) {
    // Cleared so that a stale value is not reported. A stream can fail without setting errno, and
    // EIO then stands in.
    errno = 0;
    stream << text << std::flush;
    if (!stream) {
        throw EInOutError(errno != 0 ? errno : EIO, streamName);
    }
}

}  // namespace

void printText(std::ostream& out, const std::string& text) {
    printTo(out, text, "standard output");
}

void printErrorLine(std::ostream& errors, const std::string& line) {
    printTo(errors, line + '\n', "standard error");
}

void printLine(std::ostream& out, const std::string& line) {
    printText(out, line + '\n');
}

int withErrorLine(std::ostream& out, const std::function<int()>& body) {
    std::string line;
    int status = kExitFailure;
    try {
        return body();
    } catch (const Stopped& stopped) {
        line = "Stopped by " + signalName(stopped.signal()) +
               "; files already complete are kept, nothing unfinished is left";
        // SIGTERM, number 15, gives 143.
        status = kExitStopped + stopped.signal();
    } catch (const sys::Error& error) {
        line = errorLine("EInOutError", escapedName(inOutText(error)));
    } catch (const std::bad_alloc&) {
        line = errorLine("EOutOfMemory", "Out of memory");
    } catch (const std::exception& error) {
        // Comes last, since Stopped and std::bad_alloc are std::exceptions too and would be taken
        // here if this handler stood first.
        line = errorLine("Exception", escapedName(error.what()));
    }
    try {
        printLine(out, line);
    } catch (const sys::Error&) {
        // Standard output itself failed: the exit status is all that can still tell.
    }
    return status;
}

}  // namespace reelforge
