#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace hxf {

// The image checksum: the sum modulo 2^32 of the little-endian 32-bit words of the body
// (from offset 64 on); 1 to 3 trailing bytes that do not fill a word are left out.
// Fed incrementally, in pieces of any size, as the body's bytes pass by.
class ImageChecksum {
public:
    void update(std::span<const std::uint8_t> bytes);
    std::uint32_t value() const { return m_sum; }
    // Accounts for 4 bytes at `bodyOffset`, already fed, that changed from `before` to
    // `after`. They must lie within whole words: the sum is linear in each byte.
    void replace(std::int64_t bodyOffset, const std::uint8_t* before, const std::uint8_t* after);

private:
    std::uint32_t m_sum = 0;
    std::uint8_t m_partial[4] = {};
    std::size_t m_partialSize = 0;
};

}  // namespace hxf
