// Numbers stored least significant byte first, as the HXF, ANI1, BMP and ICO layouts store
// them, or most significant first, as PNG, JPEG and a big-endian TIFF do: the one place that
// reads and writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace endian {

constexpr std::uint16_t readLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

constexpr std::uint16_t readBe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

constexpr std::uint32_t readBe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The number at `at`, which the caller has checked lies inside `bytes`.
constexpr std::uint32_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return readLe16(bytes.data() + at);
}

constexpr std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return readLe32(bytes.data() + at);
}

constexpr void writeLe16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void writeLe32(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

}  // namespace endian
