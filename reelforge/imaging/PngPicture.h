// PNG pictures decoded with libpng directly rather than through Qt: Qt's reader leaves
// libpng's errors to libpng, which prints them on standard error ("libpng error: Read
// Error") and gives no reason to the caller. Here every error is the picture's own.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace reelforge {

// A PNG that cannot be decoded whole; what() is libpng's reason, e.g. "Read Error".
class PngDamage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture of a PNG file's bytes, up to its IEND chunk, as RGBA8888 or RGBX8888 with
// the pixel values as stored (no gamma change, as Qt's reader). Throws PngDamage, also for a
// picture larger than Qt's allocation limit.
QImage decodePng(std::span<const std::uint8_t> bytes);

}  // namespace reelforge
