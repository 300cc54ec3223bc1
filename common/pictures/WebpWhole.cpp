/*
 * Checks a WebP file's opening tags, then compares the end its RIFF length gives with the file's
 * size; the chunks inside are not walked.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "bytes/ByteOrder.h"
#include "pictures/Whole.h"

namespace pictures {

// "RIFF", the length of what follows it, "WEBP".
Wholeness webpWholeness(const ByteSource& bytes) {
    constexpr std::uint64_t kRiffHeaderSize = 8;
    std::array<std::uint8_t, 12> head{};
    if (!bytes.readExact(0, head)) {
        return {false, 0, "the WebP data ends before its RIFF length"};
    }
    if (std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WEBP", 4) != 0) {
        return {false, 0, "the WebP data does not begin with RIFF and WEBP"};
    }
    // Added in 64 bits, so a length near 2^32 cannot wrap. A length of 0 would give 8, which is
    // raised to the 12 bytes already read.
    const std::uint64_t end =
        std::max<std::uint64_t>(kRiffHeaderSize + endian::le32(head, 4), head.size());
    if (end > bytes.size()) {
        return {false, 0, "the WebP data ends before its RIFF length"};
    }
    return {true, end, {}};
}

}  // namespace pictures
