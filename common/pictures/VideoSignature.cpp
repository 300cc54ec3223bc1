/*
 * Recognises video containers by marker bytes at fixed offsets; a head too short for a marker does
 * not match it.
 */
#include "pictures/VideoSignature.h"

#include <algorithm>
#include <string_view>

namespace pictures {

namespace {

bool holdsAt(std::span<const std::uint8_t> head, std::size_t offset, std::string_view text) {
    return head.size() >= offset + text.size() &&
           std::equal(text.begin(), text.end(), head.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

bool looksLikeVideo(std::span<const std::uint8_t> head) {
    // "ftyp" is looked for at 4 because the box's size comes before it. RIFF alone would also
    // match WebP pictures.
    return holdsAt(head, 4, "ftyp") || holdsAt(head, 0, "\x1A\x45\xDF\xA3") ||
           (holdsAt(head, 0, "RIFF") && holdsAt(head, 8, "AVI "));
}

}  // namespace pictures
