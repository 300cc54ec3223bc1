/*
 * An argument counts as absolute when `sys::absolutePath` leaves it unchanged; a missing, empty or
 * altered one yields `executable`.
 */
#include "ProgramPath.h"

#include "sys/PathSyntax.h"

namespace hxf {

std::string programPath(const std::vector<std::string>& arguments, const std::string& executable) {
    if (!arguments.empty() && !arguments.front().empty() &&
        sys::absolutePath(arguments.front()) == arguments.front()) {
        return arguments.front();
    }
    return executable;
}

}  // namespace hxf
