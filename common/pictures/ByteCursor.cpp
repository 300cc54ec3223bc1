/*
 * Walks a source front to back, keeping a position and a window that is refilled only once the
 * position has left it. Moving the position reads nothing; the next byte asked for brings the
 * window along. Longer reads are built from single-byte steps, so a number may straddle two
 * windows.
 */
#include "pictures/ByteCursor.h"

#include <algorithm>
#include <cstring>

#include "bytes/ByteOrder.h"

namespace pictures {

// m_size is declared before m_at, so it is already set when the start is clamped to it.
ByteCursor::ByteCursor(const ByteSource& source, std::uint64_t at)
    : m_source(source), m_size(source.size()), m_at(std::min(at, m_size)) {}

bool ByteCursor::skip(std::uint64_t count) {
    // Compared with what is left, not added to m_at first, so a huge count cannot wrap around.
    if (count > left()) {
        m_at = m_size;
        return false;
    }
    m_at += count;
    return true;
}

bool ByteCursor::windowHolds() {
    // A window of size 0, as at the start, holds no position, so the first call reads.
    if (m_at < m_windowAt || m_at >= m_windowAt + m_windowSize) {
        m_windowAt = m_at;
        m_windowSize = m_source.readAt(m_at, m_window);
        if (m_windowSize == 0) {
            m_at = m_size;  // the source shrank under the walk
            return false;
        }
    }
    return true;
}

bool ByteCursor::byte(std::uint8_t& value) {
    if (m_at == m_size || !windowHolds()) {
        return false;
    }
    value = m_window[static_cast<std::size_t>(m_at - m_windowAt)];
    ++m_at;
    return true;
}

bool ByteCursor::skipPast(std::uint8_t value) {
    while (m_at < m_size && windowHolds()) {
        const auto offset = static_cast<std::size_t>(m_at - m_windowAt);
        const std::uint8_t* start = m_window.data() + offset;
        const std::size_t count = m_windowSize - offset;
        if (const void* found = std::memchr(start, value, count)) {
            // The 1 steps over the match itself: found 5 bytes past start, the cursor moves 6.
            m_at += static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(found) - start) + 1;
            return true;
        }
        m_at += count;
    }
    return false;
}

bool ByteCursor::read(std::span<std::uint8_t> bytes) {
    for (std::uint8_t& value : bytes) {
        if (!byte(value)) {
            return false;
        }
    }
    return true;
}

bool ByteCursor::u16(std::uint32_t& value, bool bigEndian) {
    std::array<std::uint8_t, 2> b{};
    if (!read(b)) {
        return false;
    }
    value = bigEndian ? endian::readBe16(b.data()) : endian::readLe16(b.data());
    return true;
}

bool ByteCursor::u32(std::uint32_t& value, bool bigEndian) {
    std::array<std::uint8_t, 4> b{};
    if (!read(b)) {
        return false;
    }
    value = bigEndian ? endian::readBe32(b.data()) : endian::readLe32(b.data());
    return true;
}

}  // namespace pictures
