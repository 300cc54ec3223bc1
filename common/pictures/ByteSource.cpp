/*
 * Bounds reads by the source's size, so a reader gets a short count or false instead of bytes past
 * the end. The exact read is built on each source's own readAt, which may return fewer bytes than
 * asked.
 */
#include "pictures/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace pictures {

bool ByteSource::readExact(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
    // The first test keeps the subtraction from wrapping: with size 10 and offset 8, a 3-byte
    // buffer is refused.
    if (offset > size() || buffer.size() > size() - offset) {
        return false;
    }
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::size_t read = readAt(offset + done, buffer.subspan(done));
        if (read == 0) {
            return false;  // the source shrank under the walk
        }
        done += read;
    }
    return true;
}

std::size_t SpanBytes::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
    if (offset >= m_bytes.size()) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(offset);  // below the span's size
    const std::size_t count = std::min(buffer.size(), m_bytes.size() - at);
    std::memcpy(buffer.data(), m_bytes.data() + at, count);
    return count;
}

// A negative size counts as 0, so every read then returns nothing.
FileBytes::FileBytes(const sys::File& file)
    : m_file(file), m_size(static_cast<std::uint64_t>(std::max<std::int64_t>(file.size(), 0))) {}

std::size_t FileBytes::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
    if (offset >= m_size) {
        return 0;
    }
    // The minimum is taken in 64 bits and never exceeds the buffer's size, so narrowing loses
    // nothing.
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), m_size - offset));
    return m_file.readAt(buffer.data(), count, static_cast<std::int64_t>(offset));
}

}  // namespace pictures
