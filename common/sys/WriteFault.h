// Inside the system layer only: the test seam that makes writes fail after N more bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sys {

// How many of `wanted` bytes may be written; 0 means fail with ENOSPC.
std::size_t allowedByWriteFault(std::size_t wanted);
// Negative: no fault.
void setWriteFault(std::int64_t bytes);

}  // namespace sys
