// PNG pictures decoded with libpng directly rather than through Qt: Qt's reader leaves
// libpng's errors to libpng, which prints them on standard error ("libpng error: Read
// Error") and gives no reason to the caller. Here every error is the picture's own.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "pictures/ByteSource.h"
#include "pictures/Picture.h"

namespace pictures {

// A PNG that cannot be decoded whole; what() is libpng's reason, e.g. "Read Error".
class PngDamage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture of a PNG file's bytes, read in order up to its IEND chunk, with the values as
// stored (no gamma change) and transparency put over black. A picture of more than
// `mostPixels` is not decoded: throws PngDamage then too, and for every other failure;
// sys::Error when the bytes cannot be read.
Picture decodePng(const ByteSource& bytes, std::uint64_t mostPixels);

}  // namespace pictures
