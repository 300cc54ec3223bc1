/*
 * Words a missing file's failure as strerror does for ENOENT.
 */
#include "SystemReasons.h"

#include <cerrno>
#include <cstring>

namespace hxf::test {

std::string missingFileReason() {
    return std::strerror(ENOENT);
}

}  // namespace hxf::test
