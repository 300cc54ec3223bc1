// The block structure of a GIF file, walked from its header to its trailer byte without
// decoding a pixel: enough to tell a whole GIF from one cut short or damaged, which Qt's
// reader takes silently as a GIF of fewer frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace reelforge {

struct GifWalk {
    // The trailer byte was reached; bytes after it are allowed (and not looked at).
    bool whole = false;
    // Just past the trailer byte when whole; where the walk stopped otherwise.
    std::size_t end = 0;
    // The image descriptors met before `end`.
    std::size_t images = 0;
    // Why the walk stopped short, e.g. "ends before its trailer"; empty when whole.
    std::string fault;
};

// True when `bytes` begins with "GIF87a" or "GIF89a".
bool hasGifSignature(std::span<const std::uint8_t> bytes);

// Walks the header, the colour tables, the extensions and the images' data sub-blocks.
GifWalk walkGif(std::span<const std::uint8_t> bytes);

}  // namespace reelforge
