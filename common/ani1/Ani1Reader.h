// Reads ANI1 animations, from a file or from bytes in memory. Nothing is trusted: every
// field is read as found, a short file yields what it holds, and only the header, the frame
// headers and one frame at a time are ever in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Ani1Layout.h"
#include "sys/File.h"

namespace ani1 {

// Where the bytes come from: a file read at offsets, or a buffer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads out.size() bytes at `offset`; the range lies within size(). Throws sys::Error.
    virtual void readAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    void readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// A regular file, opened for reading; anything else (a folder, a FIFO, a device) is refused
// with a sys::Error naming the path (EISDIR for a folder, EINVAL for the others).
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& path);

    std::uint64_t size() const override { return m_size; }
    void readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    const std::string& path() const { return m_file.path(); }
    const sys::File& file() const { return m_file; }

private:
    sys::File m_file;
    std::uint64_t m_size = 0;
};

// The `ANI1 header` as found; a field the file is too short to hold is empty.
struct Ani1Header {
    std::string magic;  // the bytes present, up to 4
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<std::uint32_t> pixelDepth;
    std::optional<std::uint32_t> headerWord16;
    std::optional<std::uint32_t> frameCount;
    std::string tag;  // the bytes present, up to 8
};

struct FrameHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t word8 = 0;
    std::uint32_t word12 = 0;
};

struct Ani1Check {
    std::string name;
    std::string expected;
    std::string found;
    bool passed = false;
};

struct Ani1Contents {
    std::uint64_t fileSize = 0;
    Ani1Header header;
    // Whole frame records after the header, and the bytes of a record cut short after them.
    std::uint64_t completeFrames = 0;
    std::uint64_t cutRecordBytes = 0;
    std::vector<Ani1Check> checks;

    bool passed() const;
    // The frames of a readable layout: the magic, 320 × 240 and 16 bits all as they must be.
    bool framesReadable() const;
};

// Reads the header and every frame header and checks them.
Ani1Contents inspectAni1(const ByteSource& source);

// Frame `index` (counted from 0, below completeFrames) as 76,800 pixel words, row 0 first.
void readFramePixels(const ByteSource& source, std::uint64_t index,
                     std::span<std::uint16_t, kPixelCount> words);

// "1,843,424"
std::string groupedNumber(std::uint64_t value);

}  // namespace ani1
