// Tells a video file by its first bytes, so that a video given where pictures are expected
// gets a line on how to make frames of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pictures {

// The bytes looksLikeVideo needs at most.
constexpr std::size_t kVideoSignatureSize = 12;

// MP4, MOV and 3GP ("ftyp" at offset 4), Matroska and WebM (EBML 1A 45 DF A3) and AVI
// ("RIFF", a size, "AVI ").
bool looksLikeVideo(std::span<const std::uint8_t> head);

}  // namespace pictures
