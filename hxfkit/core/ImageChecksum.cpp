/*
 * Sums a body as little-endian 32-bit words, modulo 2^32, from pieces of any size. update()
 * carries up to three leftover bytes in m_partial to the next call, and replace() corrects the sum
 * without reading the body again.
 */
#include "ImageChecksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "HxfLayout.h"

namespace hxf {

namespace {

std::uint32_t sumWords(const std::uint8_t* p, std::size_t words) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t word;
        std::memcpy(&word, p + 4 * i, 4);  // the compiler turns this into plain loads
        if constexpr (std::endian::native == std::endian::big) {
            word = readLe32(p + 4 * i);
        }
        sum += word;
    }
    return sum;
}

}  // namespace

void ImageChecksum::update(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    std::size_t size = bytes.size();
    if (m_partialSize > 0) {
        // Pieces of 6 and 5 bytes show the carry: the first leaves 2 bytes over, the second gives
        // 2 to complete that word and leaves 3.
        const std::size_t take = std::min(size, 4 - m_partialSize);
        std::memcpy(m_partial + m_partialSize, p, take);
        m_partialSize += take;
        p += take;
        size -= take;
        if (m_partialSize < 4) {
            return;
        }
        m_sum += readLe32(m_partial);
        m_partialSize = 0;
    }
    const std::size_t words = size / 4;
    m_sum += sumWords(p, words);
    m_partialSize = size % 4;
    std::memcpy(m_partial, p + 4 * words, m_partialSize);
}

void ImageChecksum::replace(std::int64_t bodyOffset, const std::uint8_t* before,
                            const std::uint8_t* after) {
    for (std::int64_t i = 0; i < 4; ++i) {
        // A byte's place in its word fixes its weight. Changing 1 to 3 at body offset 5 has shift
        // 8 and adds 0x200; unsigned wrap-around makes decreases work too.
        const auto shift = static_cast<unsigned>(8 * ((bodyOffset + i) % 4));
        m_sum += (std::uint32_t{after[i]} << shift) - (std::uint32_t{before[i]} << shift);
    }
}

}  // namespace hxf
