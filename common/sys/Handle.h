// An open file or folder as the system knows it: a descriptor here, a HANDLE on Windows.
// Only the system layer looks inside; to everyone else it is an opaque number.
#pragma once

#include <cstdint>

namespace sys {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

}  // namespace sys
