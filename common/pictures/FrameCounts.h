// How many frames or pages a file holds, read on its bytes where the decoder does not tell
// it rightly: an animated PNG (the decoder gives its still picture), a TIFF document (the
// decoder counts its pages only from the file's start), an MNG (the decoder loops for ever).
// Each walk reads a few bytes at a time and is bounded by the bytes there are.
#pragma once

#include <cstdint>

#include "pictures/ByteSource.h"

namespace pictures {

// The frames of an animated PNG's acTL chunk before its image data, or 1.
std::uint32_t pngFrameCount(const ByteSource& bytes);
// The IFDs of a TIFF's chain, each once; at least 1.
std::uint32_t tiffPageCount(const ByteSource& bytes);
// The pictures (IHDR or JHDR chunks) an MNG holds up to MEND; at least 1.
std::uint32_t mngFrameCount(const ByteSource& bytes);

}  // namespace pictures
