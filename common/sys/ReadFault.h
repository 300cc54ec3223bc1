// Inside the system layer only: the test seam that makes the N-th read of one file fail.
#pragma once

#include <string>

namespace sys {

// Counts one read of the file opened at `path`; the error number it is to fail with, or 0.
int readFaultFor(const std::string& path);
// `nth` reads of `path` from now, the last fails with `error`; `nth` 0: no fault.
void setReadFault(const std::string& path, int nth, int error);

}  // namespace sys
