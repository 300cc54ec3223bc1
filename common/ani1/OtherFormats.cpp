/*
 * Names a file's real format from its leading bytes. otherFormatOf tries the signatures in turn
 * and returns the first that fits, while describe and isPicture turn that answer into words and a
 * yes or no. Input too short for a signature simply does not match it.
 */
#include "OtherFormats.h"

#include <algorithm>

#include "bytes/ByteOrder.h"

namespace ani1 {

namespace {

bool holdsAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
    // The length test comes first so the comparison stays inside the bytes. Casting to unsigned
    // lets signature bytes above 0x7F match where char is signed.
    return bytes.size() >= offset + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

bool beginsAsBmp(std::span<const std::uint8_t> head) {
    constexpr std::size_t kInfoSizeOffset = 14;
    // le32 does no bounds check, so all 18 bytes up to the end of the size field must be present.
    if (!holdsAt(head, 0, "BM") || head.size() < kInfoSizeOffset + 4) {
        return false;
    }
    const std::uint32_t size = endian::le32(head, kInfoSizeOffset);
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
           size == 124;
}

std::optional<OtherFormat> otherFormatOf(std::span<const std::uint8_t> head) {
    // The title alone is enough, whatever the first bytes are.
    if (holdsAt(head, 0, kHxfMagic) || holdsAt(head, kHxfTitleOffset, kHxfTitle)) {
        return OtherFormat::HxfImage;
    }
    if (holdsAt(head, 0, "\x89PNG\r\n\x1a\n")) {
        return OtherFormat::Png;
    }
    if (beginsAsBmp(head)) {
        return OtherFormat::Bmp;
    }
    if (holdsAt(head, 0, "\xff\xd8\xff")) {
        return OtherFormat::Jpeg;
    }
    if (holdsAt(head, 0, "GIF87a") || holdsAt(head, 0, "GIF89a")) {
        return OtherFormat::Gif;
    }
    // Bytes 4 to 7 are skipped: RIFF keeps its length there.
    if (holdsAt(head, 0, "RIFF") && holdsAt(head, 8, "ACON")) {
        return OtherFormat::AnimatedCursor;
    }
    return std::nullopt;
}

std::string_view describe(OtherFormat format) {
    switch (format) {
        case OtherFormat::HxfImage:
            return "an HXF firmware image";
        case OtherFormat::Png:
            return "a PNG picture";
        case OtherFormat::Bmp:
            return "a BMP picture";
        case OtherFormat::Jpeg:
            return "a JPEG picture";
        case OtherFormat::Gif:
            return "a GIF picture";
        case OtherFormat::AnimatedCursor:
            break;
    }
    return "a Windows animated cursor";
}

bool isPicture(OtherFormat format) {
    return format != OtherFormat::HxfImage && format != OtherFormat::AnimatedCursor;
}

}  // namespace ani1
