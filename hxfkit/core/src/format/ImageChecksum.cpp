/*
 * Sums the bytes of an image body as little-endian 32-bit words, modulo 2^32. update() takes
 * chunks of any size and carries bytes that do not fill a word over to the next call, while
 * replace() corrects the sum for four bytes changed later, without reading the body again.
 */
#include "hxf/format/ImageChecksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "hxf/format/HxfLayout.h"

namespace hxf {

namespace {

std::uint32_t loadLe32(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t word;
        std::memcpy(&word, p, 4);  // the compiler turns this into a plain load
        return word;
    } else {
        return readLe32(p);
    }
}

std::uint32_t sumWords(const std::uint8_t* p, std::size_t words) {
    // Independent lanes let the compiler add many words at once; the sum modulo 2^32
    // does not depend on the order of the additions.
    constexpr std::size_t kLanes = 16;
    std::uint32_t lanes[kLanes] = {};
    std::size_t i = 0;
    for (; i + kLanes <= words; i += kLanes) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            lanes[lane] += loadLe32(p + 4 * (i + lane));
        }
    }
    std::uint32_t sum = 0;
    for (; i < words; ++i) {
        sum += loadLe32(p + 4 * i);
    }
    for (const std::uint32_t lane : lanes) {
        sum += lane;
    }
    return sum;
}

}  // namespace

void ImageChecksum::update(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    std::size_t size = bytes.size();
    // With 3 bytes held and 6 arriving, 1 byte completes the held word, 4 make a whole word and
    // the last 1 is held for the next call.
    if (m_partialSize > 0) {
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
        // A byte's weight follows from its place in the body: a number at body offset 6 gets the
        // shifts 16, 24, 0 and 8. Bytes still held in m_partial work too, as their old values are
        // added later and the difference is already in the sum.
        const auto shift = static_cast<unsigned>(8 * ((bodyOffset + i) % 4));
        m_sum += (std::uint32_t{after[i]} << shift) - (std::uint32_t{before[i]} << shift);
    }
}

}  // namespace hxf
