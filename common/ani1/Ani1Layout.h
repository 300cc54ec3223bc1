// The ANI1 animation layout: a 32-byte `ANI1 header`, then one `frame record` per frame
// (a 16-byte `frame header` and 320 × 240 `pixel word`s). Every number is an unsigned
// little-endian value; nothing is aligned and nothing follows the last record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bytes/ByteOrder.h"

namespace ani1 {

inline constexpr std::uint32_t kFrameWidth = 320;
inline constexpr std::uint32_t kFrameHeight = 240;

// `ANI1 header`
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::string_view kMagic = "ANI1";
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kWidthOffset = 4;
inline constexpr std::size_t kHeightOffset = 8;
inline constexpr std::uint32_t kPixelDepth = 16;
inline constexpr std::size_t kPixelDepthOffset = 12;
inline constexpr std::uint32_t kHeaderWord16 = 1;
inline constexpr std::size_t kHeaderWord16Offset = 16;
inline constexpr std::size_t kFrameCountOffset = 20;
inline constexpr std::string_view kTag = "KELPWIND";
inline constexpr std::size_t kTagOffset = 24;

// `frame header`, at the start of every `frame record`
inline constexpr std::size_t kFrameHeaderSize = 16;
inline constexpr std::size_t kFrameWidthOffset = 0;
inline constexpr std::size_t kFrameHeightOffset = 4;
inline constexpr std::uint32_t kFrameWord8 = 0;
inline constexpr std::size_t kFrameWord8Offset = 8;
inline constexpr std::uint32_t kFrameWord12 = 1000;
inline constexpr std::size_t kFrameWord12Offset = 12;

// The pixels follow the frame header: rows top first, each row left to right.
inline constexpr std::size_t kPixelWordSize = 2;
inline constexpr std::size_t kPixelCount = std::size_t{kFrameWidth} * kFrameHeight;
inline constexpr std::size_t kFrameRecordSize = kFrameHeaderSize + kPixelCount * kPixelWordSize;

static_assert(kTagOffset + kTag.size() == kHeaderSize);
static_assert(kFrameRecordSize == 153'616);

// The format's numbers are little-endian (bytes/ByteOrder.h).
using endian::readLe32;
using endian::writeLe16;
using endian::writeLe32;

}  // namespace ani1
