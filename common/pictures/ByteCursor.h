// A forward reader over a ByteSource through a small window of its own, for walkers that
// step through a file a few bytes at a time (GIF blocks, JPEG markers, TIFF tables). Every
// step checks the bytes left before it moves; a step that does not fit leaves the cursor at
// the end of the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pictures/ByteSource.h"

namespace pictures {

class ByteCursor {
public:
    explicit ByteCursor(const ByteSource& source, std::uint64_t at = 0);

    std::uint64_t at() const { return m_at; }
    std::uint64_t left() const { return m_size - m_at; }
    void seek(std::uint64_t at) { m_at = at < m_size ? at : m_size; }
    bool skip(std::uint64_t count);
    bool byte(std::uint8_t& value);
    // Moves just past the next byte of `value` (searched a window at a time, not a byte at a
    // time); false, at the end, when there is none.
    bool skipPast(std::uint8_t value);
    bool read(std::span<std::uint8_t> bytes);
    // Numbers, most significant byte first when `bigEndian`.
    bool u16(std::uint32_t& value, bool bigEndian);
    bool u32(std::uint32_t& value, bool bigEndian);

private:
    // Whether the window holds the byte at m_at, reading it there when it does not.
    bool windowHolds();

    const ByteSource& m_source;
    std::uint64_t m_size;
    std::uint64_t m_at;
    // The window: bytes [m_windowAt, m_windowAt + m_windowSize) of the source.
    std::array<std::uint8_t, 16384> m_window{};
    std::uint64_t m_windowAt = 0;
    std::size_t m_windowSize = 0;
};

}  // namespace pictures
