// The system's own words for a failure, as the programs show them after the path: each
// system has its wording (strerror on Linux, FormatMessageW on Windows).
#pragma once

#include <string>

namespace hxf::test {

// Why a file that is not there cannot be opened: "No such file or directory" on Linux.
std::string missingFileReason();

}  // namespace hxf::test
