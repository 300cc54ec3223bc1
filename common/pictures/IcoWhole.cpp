// An icon or cursor file: a directory of images, each one's data at an offset of its own.
#include <algorithm>
#include <array>

#include "bytes/ByteOrder.h"
#include "pictures/Whole.h"

namespace pictures {

Wholeness icoWholeness(const ByteSource& bytes) {
    constexpr std::uint64_t kHeaderSize = 6;
    constexpr std::uint64_t kEntrySize = 16;
    std::array<std::uint8_t, kHeaderSize> header{};
    if (!bytes.readExact(0, header)) {
        return {false, 0, "the ICO data is cut short (its header)"};
    }
    const std::uint32_t type = endian::le16(header, 2);
    if (endian::le16(header, 0) != 0 || (type != 1 && type != 2)) {
        return {false, 0, "the ICO data does not begin with an icon or cursor header"};
    }
    const std::string format = type == 1 ? "ICO" : "CUR";
    const std::uint32_t count = endian::le16(header, 4);
    // The header was read, so the file has at least 6 bytes and the subtraction cannot wrap; the
    // product is 64-bit. In a 22-byte file a count of 1 fits (16 of 16 bytes), a count of 2 does
    // not.
    if (count * kEntrySize > bytes.size() - kHeaderSize) {
        return {false, 0,
                "the " + format + " data is cut short (its directory of " + std::to_string(count) +
                    " images lies outside the file)"};
    }
    std::uint64_t end = kHeaderSize + count * kEntrySize;
    for (std::uint32_t k = 0; k < count; ++k) {
        std::array<std::uint8_t, kEntrySize> entry{};
        bytes.readExact(kHeaderSize + k * kEntrySize, entry);
        const std::uint64_t size = endian::le32(entry, 8);
        const std::uint64_t at = endian::le32(entry, 12);
        // The offset is tested first, so that the size left after it cannot wrap below zero.
        if (at > bytes.size() || size > bytes.size() - at) {
            return {false, 0,
                    "the " + format + " data of image " + std::to_string(k + 1) + " of " +
                        std::to_string(count) + " lies outside the file"};
        }
        // Images may lie in any order, so the end is the furthest one reached, not the last
        // entry's. With 2 entries the directory ends at byte 38; an image at 38 of 100 bytes moves
        // the end to 138.
        end = std::max(end, at + size);
    }
    return {true, end, {}};
}

}  // namespace pictures
