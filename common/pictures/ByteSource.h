// The bytes of a picture file as its walkers read them: a read at an offset, bounded by the
// size, so that no walker holds the whole file in memory. Over a span (tests, fuzzing, data
// already in memory) or over an open sys::File.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sys/File.h"

namespace pictures {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads at most buffer.size() bytes at `offset` (at most size()); fewer only at the end.
    // Throws what the source throws (sys::Error for a file).
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const = 0;

    // Fills `buffer` from `offset`; false, and nothing read, when the bytes end before.
    bool readExact(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
};

class SpanBytes final : public ByteSource {
public:
    explicit SpanBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// The file's size is taken once, when made: the walk judges the file as it was then.
class FileBytes final : public ByteSource {
public:
    explicit FileBytes(const sys::File& file);
    std::uint64_t size() const override { return m_size; }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override;

private:
    const sys::File& m_file;
    std::uint64_t m_size;
};

}  // namespace pictures
