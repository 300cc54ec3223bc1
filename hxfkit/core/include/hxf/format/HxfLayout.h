// The HXF image layout: a 64-byte header, then entries (name length, name, spacer byte,
// data length, data), then the end marker. Every number is an unsigned 32-bit
// little-endian value; nothing after the header is aligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ani1/OtherFormats.h"
#include "bytes/ByteOrder.h"

namespace hxf {

// The magic and the title are written once, in common, where reelforge tells an image
// from an animation.
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::string_view kHeaderMagic = ani1::kHxfMagic;
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kImageSizeOffset = 20;
inline constexpr std::size_t kChecksumOffset = 24;
inline constexpr std::string_view kHeaderTitle = ani1::kHxfTitle;
inline constexpr std::size_t kTitleOffset = ani1::kHxfTitleOffset;
static_assert(kTitleOffset + kHeaderTitle.size() <= kHeaderSize);

inline constexpr std::uint8_t kSpacer = 0x20;
// The reader accepts name lengths from 1 to this limit; anything else is a bad entry.
inline constexpr std::uint32_t kNameLimit = 400;
// Four zero bytes after the last entry; read as a name length it is 0.
inline constexpr std::uint32_t kEndMarker = 0;
inline constexpr std::size_t kNumberSize = 4;
inline constexpr std::size_t kSpacerSize = 1;

// Images and the files in them are smaller than 2 GiB: positions are signed 32-bit values.
inline constexpr std::int64_t kSizeLimit = std::int64_t{1} << 31;

// The bytes before an entry's data: its name length, name, spacer byte and data length.
constexpr std::int64_t entryHeadSize(std::size_t nameLength) {
    return static_cast<std::int64_t>(kNumberSize + nameLength + kSpacerSize + kNumberSize);
}
// The bytes an entry with a name of `nameLength` bytes and `dataLength` bytes of data takes
// in the image. Every size of an entry is computed here.
constexpr std::int64_t entryRecordSize(std::size_t nameLength, std::int64_t dataLength) {
    return entryHeadSize(nameLength) + dataLength;
}
// Where an entry's data length is stored, counted from the entry's start.
constexpr std::int64_t entryDataLengthOffset(std::size_t nameLength) {
    return entryHeadSize(nameLength) - static_cast<std::int64_t>(kNumberSize);
}

// The image's numbers are little-endian (bytes/ByteOrder.h).
using endian::readLe32;
using endian::writeLe32;

}  // namespace hxf
