// The orientation tag found by walking a file's structure as far as IFD0 and no further: a
// JPEG's segments up to its first start of scan, a WebP's chunks, a TIFF's header. Whatever
// does not read as the format says gives TopLeft, the pictures' own way up.
#include <algorithm>
#include <array>
#include <cstring>

#include "bytes/ByteOrder.h"
#include "pictures/ByteCursor.h"
#include "pictures/Orientation.h"

namespace pictures {

namespace {

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kShort = 3;
constexpr std::uint32_t kClassicTiff = 42;
constexpr std::uint64_t kTiffHeaderSize = 8;
constexpr std::uint64_t kEntrySize = 12;
constexpr std::array<std::uint8_t, 6> kExifHeader{'E', 'x', 'i', 'f', 0, 0};

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kTemporary = 0x01;
constexpr std::uint8_t kFirstRestart = 0xD0;
constexpr std::uint8_t kLastRestart = 0xD7;

// Bytes [at, at + size) of another source, which the caller has checked lie inside it, read
// as a source of their own: the TIFF structure inside a JPEG segment or a WebP chunk counts
// its offsets from its own start, and must not reach past the segment or chunk.
class Slice final : public ByteSource {
public:
    Slice(const ByteSource& whole, std::uint64_t at, std::uint64_t size)
        : m_whole(whole), m_at(at), m_size(size) {}

    std::uint64_t size() const override { return m_size; }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
        if (offset >= m_size) {
            return 0;
        }
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), m_size - offset));
        return m_whole.readAt(m_at + offset, buffer.first(count));
    }

private:
    const ByteSource& m_whole;
    std::uint64_t m_at;
    std::uint64_t m_size;
};

Orientation fromTag(std::uint32_t value) {
    if (value < static_cast<std::uint32_t>(Orientation::TopLeft) ||
        value > static_cast<std::uint32_t>(Orientation::LeftBottom)) {
        return Orientation::TopLeft;
    }
    return static_cast<Orientation>(value);
}

// The tag among the entries of IFD0 of the TIFF structure at byte 0 of `bytes`. The entries
// are searched whatever their order (writers do not all sort them); the first with the tag
// decides. Later IFDs (a JPEG's thumbnail) are not the picture's.
Orientation tiffOrientation(const ByteSource& bytes) {
    std::array<std::uint8_t, kTiffHeaderSize> header{};
    if (!bytes.readExact(0, header)) {
        return Orientation::TopLeft;
    }
    const bool little = header[0] == 'I' && header[1] == 'I';
    const bool big = header[0] == 'M' && header[1] == 'M';
    if (!little && !big) {
        return Orientation::TopLeft;
    }
    const std::uint32_t magic =
        big ? endian::readBe16(header.data() + 2) : endian::readLe16(header.data() + 2);
    const std::uint32_t first =
        big ? endian::readBe32(header.data() + 4) : endian::readLe32(header.data() + 4);
    // BigTIFF's entries are of another size; an IFD0 over the header is no IFD.
    if (magic != kClassicTiff || first < kTiffHeaderSize) {
        return Orientation::TopLeft;
    }
    ByteCursor cursor(bytes, first);
    std::uint32_t count = 0;
    if (!cursor.u16(count, big) || count * kEntrySize > cursor.left()) {
        return Orientation::TopLeft;
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t tag = 0;
        std::uint32_t type = 0;
        std::uint32_t values = 0;
        std::uint32_t value = 0;
        // The value of a single SHORT lies in the first 2 bytes of the entry's last 4.
        if (!cursor.u16(tag, big) || !cursor.u16(type, big) || !cursor.u32(values, big) ||
            !cursor.u16(value, big) || !cursor.skip(2)) {
            return Orientation::TopLeft;
        }
        if (tag == kOrientationTag) {
            return type == kShort && values == 1 ? fromTag(value) : Orientation::TopLeft;
        }
    }
    return Orientation::TopLeft;
}

// Markers without a length.
bool standsAlone(std::uint8_t code) {
    return code == kTemporary || (code >= kFirstRestart && code <= kLastRestart);
}

// The segments before the first start of scan follow each other with nothing between them
// (fill bytes aside); the first APP1 segment that begins "Exif\0\0" decides.
Orientation jpegOrientation(const ByteSource& bytes) {
    ByteCursor cursor(bytes);
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    if (!cursor.byte(first) || !cursor.byte(second) || first != kMarker ||
        second != kStartOfImage) {
        return Orientation::TopLeft;
    }
    for (;;) {
        std::uint8_t value = 0;
        if (!cursor.byte(value) || value != kMarker) {
            return Orientation::TopLeft;
        }
        std::uint8_t code = kMarker;
        while (code == kMarker) {
            if (!cursor.byte(code)) {
                return Orientation::TopLeft;
            }
        }
        if (code == kStartOfScan || code == kEndOfImage) {
            return Orientation::TopLeft;
        }
        if (standsAlone(code)) {
            continue;
        }
        std::uint32_t length = 0;
        if (!cursor.u16(length, true) || length < 2 || length - 2 > cursor.left()) {
            return Orientation::TopLeft;
        }
        const std::uint64_t at = cursor.at();
        const std::uint64_t size = length - 2;
        if (code == kApp1 && size >= kExifHeader.size()) {
            std::array<std::uint8_t, kExifHeader.size()> head{};
            if (cursor.read(head) && head == kExifHeader) {
                return tiffOrientation(
                    Slice(bytes, at + kExifHeader.size(), size - kExifHeader.size()));
            }
        }
        cursor.seek(at + size);
    }
}

// An EXIF chunk's payload is a TIFF structure, which some writers put after "Exif\0\0".
Orientation exifChunkOrientation(const ByteSource& bytes, std::uint64_t at, std::uint64_t size) {
    std::array<std::uint8_t, kExifHeader.size()> head{};
    if (size >= head.size() && bytes.readExact(at, head) && head == kExifHeader) {
        return tiffOrientation(Slice(bytes, at + head.size(), size - head.size()));
    }
    return tiffOrientation(Slice(bytes, at, size));
}

// The chunks after "RIFF", its length and "WEBP", each a name, a length and its bytes padded
// to an even length, inside the RIFF length and the file; the first EXIF chunk decides.
// Only the chunk headers are read on the way, one small read each.
Orientation webpOrientation(const ByteSource& bytes) {
    constexpr std::uint64_t kRiffHeaderSize = 8;
    constexpr std::uint64_t kChunkHeaderSize = 8;
    std::array<std::uint8_t, 12> head{};
    if (!bytes.readExact(0, head) || std::memcmp(head.data(), "RIFF", 4) != 0 ||
        std::memcmp(head.data() + 8, "WEBP", 4) != 0) {
        return Orientation::TopLeft;
    }
    const std::uint64_t end =
        std::min<std::uint64_t>(bytes.size(), kRiffHeaderSize + endian::le32(head, 4));
    std::uint64_t at = head.size();
    std::array<std::uint8_t, kChunkHeaderSize> chunk{};
    while (at <= end && end - at >= chunk.size() && bytes.readExact(at, chunk)) {
        const std::uint64_t payloadAt = at + chunk.size();
        const std::uint64_t size = endian::le32(chunk, 4);
        if (size > end - payloadAt) {
            return Orientation::TopLeft;
        }
        if (std::memcmp(chunk.data(), "EXIF", 4) == 0) {
            return exifChunkOrientation(bytes, payloadAt, size);
        }
        at = payloadAt + size + (size & 1);
    }
    return Orientation::TopLeft;
}

}  // namespace

Orientation exifOrientationOf(CheckedFormat format, const ByteSource& bytes) {
    switch (format) {
        case CheckedFormat::Jpeg:
            return jpegOrientation(bytes);
        case CheckedFormat::Tiff:
            return tiffOrientation(bytes);
        case CheckedFormat::Webp:
            return webpOrientation(bytes);
        case CheckedFormat::Bmp:
        case CheckedFormat::Gif:
        case CheckedFormat::Png:
        case CheckedFormat::Ico:
            break;
    }
    return Orientation::TopLeft;
}

}  // namespace pictures
