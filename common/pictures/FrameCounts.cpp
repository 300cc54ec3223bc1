/*
 * Counts frames or pages by walking a file's own structure, reading only chunk headers, counts and
 * links and stepping over the data between them. A failed read ends a walk quietly, and the answer
 * is then at least 1, as it is for a file that holds nothing the walk looks for.
 */
#include "pictures/FrameCounts.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string_view>

#include "bytes/ByteOrder.h"

namespace pictures {

namespace {

constexpr std::uint64_t kChunkFrame = 12;  // length, type, CRC

std::string_view typeOf(const std::array<std::uint8_t, 12>& chunk) {
    return {reinterpret_cast<const char*>(chunk.data() + 4), 4};
}

}  // namespace

std::uint32_t pngFrameCount(const ByteSource& bytes) {
    std::uint64_t at = 8;                  // after the signature
    std::array<std::uint8_t, 12> chunk{};  // length, type, and acTL's frame count
    while (bytes.readExact(at, std::span(chunk).first(8))) {
        const std::uint32_t length = endian::readBe32(chunk.data());
        const std::string_view type = typeOf(chunk);
        // Reaching image data or the end without an acTL means a still picture.
        if (type == "IDAT" || type == "IEND") {
            return 1;
        }
        if (type == "acTL") {
            if (length < 8 || !bytes.readExact(at + 8, std::span(chunk).subspan(8, 4))) {
                return 1;
            }
            // A stored count of 0 becomes 1.
            return std::max<std::uint32_t>(endian::readBe32(chunk.data() + 8), 1);
        }
        // The length covers the data alone: a chunk of 13 bytes at 8 puts the next at 8 + 12 + 13
        // = 33. Each step moves on by at least 12, so the walk cannot stand still.
        at += kChunkFrame + length;
    }
    return 1;
}

std::uint32_t mngFrameCount(const ByteSource& bytes) {
    std::uint64_t at = 8;  // after the signature
    std::uint32_t pictures = 0;
    std::array<std::uint8_t, 12> chunk{};
    while (bytes.readExact(at, std::span(chunk).first(8))) {
        const std::string_view type = typeOf(chunk);
        if (type == "MEND") {
            break;
        }
        // Each embedded PNG or JNG stream opens with one of these headers, so counting headers
        // counts pictures.
        if (type == "IHDR" || type == "JHDR") {
            ++pictures;
        }
        at += kChunkFrame + endian::readBe32(chunk.data());
    }
    return std::max<std::uint32_t>(pictures, 1);
}

std::uint32_t tiffPageCount(const ByteSource& bytes) {
    std::array<std::uint8_t, 8> header{};
    if (!bytes.readExact(0, header)) {
        return 1;
    }
    const bool bigEndian = header[0] == 'M';
    const auto u16 = [bigEndian](const std::uint8_t* p) {
        return bigEndian ? std::uint32_t{endian::readBe16(p)} : std::uint32_t{endian::readLe16(p)};
    };
    const auto u32 = [bigEndian](const std::uint8_t* p) {
        return bigEndian ? endian::readBe32(p) : endian::readLe32(p);
    };
    std::set<std::uint64_t> seen;
    std::uint64_t next = u32(header.data() + 4);
    std::array<std::uint8_t, 4> field{};
    // An IFD counts once it is read whole; one seen before ends the chain.
    while (next != 0 && !seen.contains(next)) {
        if (!bytes.readExact(next, std::span(field).first(2))) {
            break;
        }
        // A directory is a 2-byte entry count, 12 bytes for each entry, then the 4-byte offset of
        // the next directory: with 10 entries at 8, the link is at 8 + 2 + 120 = 130.
        const std::uint64_t link = next + 2 + std::uint64_t{12} * u16(field.data());
        if (!bytes.readExact(link, field)) {
            break;
        }
        seen.insert(next);
        next = u32(field.data());
    }
    return std::max<std::uint32_t>(static_cast<std::uint32_t>(seen.size()), 1);
}

}  // namespace pictures
