/*
 * Writes error lines to a stream, each with the program's prefix and flushed at once; an outcome
 * with an empty message writes nothing.
 */
#include "hxf/jobs/ErrorLine.h"

#include "hxf/names/ImageText.h"

namespace hxf {

void printError(std::ostream& err, std::string_view message) {
    err << "hxfkit: " << message << '\n' << std::flush;
}

void printOutcome(std::ostream& err, const Outcome& outcome, Escaping escaping) {
    const std::string message = outcome.message();
    if (message.empty()) {
        return;
    }
    printError(err, escaping == Escaping::Shown ? shownLine(message) : message);
}

}  // namespace hxf
