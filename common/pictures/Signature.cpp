/*
 * Tells a picture's format from its first bytes by trying one test after another, the first match
 * deciding. Fixed signatures go first; BMP and icon files open with too few telling bytes, so
 * their header fields are checked as well. A head too short for a test fails it and falls through
 * to the next.
 */
#include "pictures/Signature.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "bytes/ByteOrder.h"

namespace pictures {

namespace {

bool startsWith(std::span<const std::uint8_t> head, std::size_t offset, std::string_view text) {
    // The length test comes first, so the comparison stays inside `head`. The cast matters where
    // char is signed: '\x89' would be -119 there and never equal the byte 137.
    return head.size() >= offset + text.size() &&
           std::equal(text.begin(), text.end(), head.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The BMP headers' sizes: OS/2 1.x, OS/2 2.x (short and long), and Windows 3 to 5.
bool isBmp(std::span<const std::uint8_t> head) {
    // 18 bytes are the 14-byte file header plus the 4-byte size read next.
    if (!startsWith(head, 0, "BM") || head.size() < 18) {
        return false;
    }
    const std::uint32_t header = endian::le32(head, 14);
    return header == 12 || header == 16 || header == 40 || header == 52 || header == 56 ||
           header == 64 || header == 108 || header == 124;
}

// Reserved 0, type 1 (icon) or 2 (cursor), at least one image, and a first entry whose
// reserved byte is 0 and whose data start after the directory.
bool isIcon(std::span<const std::uint8_t> head) {
    // The 6-byte directory header and one 16-byte entry, so every fixed offset read below, up to
    // byte 21, is inside `head`.
    constexpr std::size_t kEntryEnd = 6 + 16;
    if (head.size() < kEntryEnd || endian::le16(head, 0) != 0) {
        return false;
    }
    const std::uint32_t type = endian::le16(head, 2);
    const std::uint32_t count = endian::le16(head, 4);
    if ((type != 1 && type != 2) || count == 0 || head[9] != 0) {
        return false;
    }
    const std::uint32_t size = endian::le32(head, 14);
    const std::uint32_t offset = endian::le32(head, 18);
    // Only icons keep planes and bit depth in these two fields; a cursor has its hotspot there,
    // which may be any number.
    if (type == 1) {
        const std::uint32_t planes = endian::le16(head, 10);
        const std::uint32_t depth = endian::le16(head, 12);
        constexpr std::array<std::uint32_t, 7> kDepths{0, 1, 4, 8, 16, 24, 32};
        if (planes > 1 || std::find(kDepths.begin(), kDepths.end(), depth) == kDepths.end()) {
            return false;
        }
    }
    // The data must start past all the entries, not just the first: with 2 images, at byte 38 or
    // later.
    return size != 0 && offset >= 6 + 16 * count;
}

}  // namespace

std::optional<CheckedFormat> signatureFormat(std::span<const std::uint8_t> head) {
    if (startsWith(head, 0, "\x89PNG\r\n\x1A\n")) {
        return CheckedFormat::Png;
    }
    if (startsWith(head, 0, "\xFF\xD8\xFF")) {
        return CheckedFormat::Jpeg;
    }
    if (startsWith(head, 0, "GIF87a") || startsWith(head, 0, "GIF89a")) {
        return CheckedFormat::Gif;
    }
    // The length is given because a view made from the bare literal would stop at its zero byte,
    // leaving "MM" alone to match.
    if (startsWith(head, 0, std::string_view("II*\0", 4)) ||
        startsWith(head, 0, std::string_view("MM\0*", 4))) {
        return CheckedFormat::Tiff;
    }
    // RIFF is a container shared with other kinds of file, so the form name at byte 8 decides.
    if (startsWith(head, 0, "RIFF") && startsWith(head, 8, "WEBP")) {
        return CheckedFormat::Webp;
    }
    if (isBmp(head)) {
        return CheckedFormat::Bmp;
    }
    if (isIcon(head)) {
        return CheckedFormat::Ico;
    }
    return std::nullopt;
}

const char* formatName(CheckedFormat format) {
    switch (format) {
        case CheckedFormat::Bmp:
            return "BMP";
        case CheckedFormat::Gif:
            return "GIF";
        case CheckedFormat::Jpeg:
            return "JPEG";
        case CheckedFormat::Png:
            return "PNG";
        case CheckedFormat::Tiff:
            return "TIFF";
        case CheckedFormat::Webp:
            return "WebP";
        case CheckedFormat::Ico:
            return "ICO";
    }
    return "";
}

}  // namespace pictures
