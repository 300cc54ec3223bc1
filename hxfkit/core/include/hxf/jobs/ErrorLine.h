// The one error printer of both front ends: "hxfkit: MESSAGE" on a line of its own, on the
// stream errors go to (standard error), so that every error of the command line and of the
// window reads alike.
#pragma once

#include <ostream>
#include <string_view>

#include "hxf/base/Outcome.h"

namespace hxf {

void printError(std::ostream& err, std::string_view message);

// What a job says when the system gives it no more memory (std::bad_alloc).
inline constexpr std::string_view kOutOfMemory =
    "out of memory: the system gave this job no more memory";

// How a message reaches the error line.
enum class Escaping {
    AsIs,
    Shown,  // as shownLine shows it: nothing in it can act on a terminal
};

// Prints what `outcome` still has to say (Outcome::message()) as an error line; nothing
// when that is empty (done, stopped, or a failure the operation's own lines told).
void printOutcome(std::ostream& err, const Outcome& outcome, Escaping escaping = Escaping::AsIs);

}  // namespace hxf
