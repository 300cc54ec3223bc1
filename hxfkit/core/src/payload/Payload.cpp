/*
 * Tells from its first bytes what kind of data a payload is, and looks closer at BMP and ANI1
 * data. payloadKindOf compares signatures; wholeBmp builds on it and holds the header's sizes
 * against the payload's length. judgeAni1 turns the first failed check of inspectAni1 into a short
 * text, and FileRangeSource reads from a range inside a larger file.
 */
#include "hxf/payload/Payload.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace hxf {

namespace {

// Assembles the value byte by byte, so the host's byte order does not matter: 28 00 00 00 gives
// 40. The caller must have checked that four bytes exist at `offset`.
std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Only the name is folded, so `suffix` has to be given in lower case.
bool endsWithFolded(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// The sizes of the BMP info headers in use: OS/2 1.x, Windows 3.x, the two Adobe variants,
// OS/2 2.x, V4 and V5.
bool knownInfoHeaderSize(std::uint32_t size) {
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
           size == 124;
}

constexpr std::size_t kBmpFileHeaderSize = 14;

}  // namespace

PayloadKind payloadKindOf(std::span<const std::uint8_t> head) {
    if (startsWith(head, ani1::kMagic)) {
        return PayloadKind::Ani1;
    }
    if (startsWith(head, "\x89PNG\r\n\x1a\n")) {
        return PayloadKind::Png;
    }
    if (startsWith(head, "\xff\xd8\xff")) {
        return PayloadKind::Jpeg;
    }
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) {
        return PayloadKind::Gif;
    }
    // Two letters alone would match ordinary text, so the info header's size at offset 14 must be
    // a known one too. That takes 18 bytes; a shorter head counts as Other.
    if (startsWith(head, "BM") && head.size() >= kBmpFileHeaderSize + 4 &&
        knownInfoHeaderSize(le32(head, kBmpFileHeaderSize))) {
        return PayloadKind::Bmp;
    }
    return PayloadKind::Other;
}

std::string_view describe(PayloadKind kind) {
    switch (kind) {
        case PayloadKind::Ani1:
            return "an ANI1 animation";
        case PayloadKind::Png:
            return "a PNG picture";
        case PayloadKind::Jpeg:
            return "a JPEG picture";
        case PayloadKind::Gif:
            return "a GIF picture";
        case PayloadKind::Bmp:
            return "a BMP picture";
        case PayloadKind::Other:
            break;
    }
    return "other data";
}

bool namedAni(std::string_view name) {
    return endsWithFolded(name, ".ani");
}

bool namedBmp(std::string_view name) {
    return endsWithFolded(name, ".bmp");
}

// `length` is that of the whole payload, while `head` need only hold its beginning.
std::optional<BmpShape> wholeBmp(std::span<const std::uint8_t> head, std::uint64_t length) {
    // The depth field of the 12-byte info header ends at 24 + 2 = 26.
    if (payloadKindOf(head) != PayloadKind::Bmp || head.size() < 26) {
        return std::nullopt;
    }
    const std::uint32_t fileSize = le32(head, 2);
    const std::uint32_t pixelOffset = le32(head, 10);
    const std::uint32_t infoSize = le32(head, kBmpFileHeaderSize);
    // With a 40-byte info header the pixels can start at 54 at the earliest. The sum cannot wrap,
    // as payloadKindOf let through only sizes up to 124.
    if (fileSize != length || pixelOffset < kBmpFileHeaderSize + infoSize || pixelOffset > length) {
        return std::nullopt;
    }
    BmpShape shape;
    // The 12-byte header holds 16-bit sizes and the longer ones 32-bit sizes, which moves the
    // depth from offset 24 to 28 and needs 30 bytes of head.
    if (infoSize == 12) {
        shape.width = le16(head, 18);
        shape.height = static_cast<std::int16_t>(le16(head, 20));
        shape.depth = le16(head, 24);
    } else {
        if (head.size() < 30) {
            return std::nullopt;
        }
        shape.width = static_cast<std::int32_t>(le32(head, 18));
        shape.height = static_cast<std::int32_t>(le32(head, 22));
        shape.depth = le16(head, 28);
    }
    return shape;
}

std::string describe(const BmpShape& shape) {
    // A negative height means rows stored top down, so its sign is dropped. Widening comes before
    // the negation because -2147483648 has no positive counterpart in 32 bits.
    const std::int64_t height = shape.height < 0 ? -std::int64_t{shape.height} : shape.height;
    return std::to_string(shape.width) + " × " + std::to_string(height) + ", " +
           std::to_string(shape.depth) + " bits";
}

Ani1Verdict judgeAni1(const ani1::ByteSource& data) {
    const ani1::Ani1Contents contents = ani1::inspectAni1(data);
    if (contents.passed()) {
        return {true, {}};
    }
    const auto& count = contents.header.frameCount;
    // passed() being false has to mean that some check failed, as the result is dereferenced
    // below.
    const auto failed = std::find_if(contents.checks.begin(), contents.checks.end(),
                                     [](const ani1::Ani1Check& check) { return !check.passed; });
    // A header that is right but frames that do not match its count: say how many are whole.
    if (failed->name == "length" && count) {
        std::string found =
            ani1::groupedNumber(contents.completeFrames) +
            (contents.completeFrames == 1 ? " whole frame of " : " whole frames of ") +
            ani1::groupedNumber(*count);
        if (contents.cutRecordBytes > 0) {
            found += ", then " + ani1::groupedNumber(contents.cutRecordBytes) +
                     " bytes of a frame cut short";
        }
        return {false, std::move(found)};
    }
    return {false, failed->name + " " + failed->found + ", not " + failed->expected};
}

// `offset` counts from the start of the range, not of the file. A short read throws, so a normal
// return means `out` was filled completely.
void FileRangeSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    const auto at = m_offset + static_cast<std::int64_t>(offset);
    if (m_file.readAt(out.data(), out.size(), at) < out.size()) {
        throw sys::Error(EIO, "read", m_file.path());  // the image shrank since it was opened
    }
}

}  // namespace hxf
