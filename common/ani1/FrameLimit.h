// The most frames an animation may hold: with one more its file would reach 2 GiB, more than
// an HXF image can hold.
#pragma once

#include <cstdint>

#include "Ani1Layout.h"

namespace ani1 {

inline constexpr std::uint64_t kMostFrames = 13'979;
static_assert(kHeaderSize + kMostFrames * kFrameRecordSize < std::uint64_t{1} << 31);
static_assert(kHeaderSize + (kMostFrames + 1) * kFrameRecordSize >= std::uint64_t{1} << 31);

}  // namespace ani1
