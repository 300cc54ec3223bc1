/*
 * Answers from the platform compiled for, without probing the file system.
 */
#include "SystemTraits.h"

namespace common::test {

bool systemHasUnnamedFiles() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

}  // namespace common::test
