// A picture as a PNG file, made by the platform's picture codecs in memory: the codecs never
// open a path, so the file is written by the system layer's rules. The PNG holds 8-bit RGB,
// without alpha.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "pictures/Picture.h"

namespace pictures {

// The codecs refused the picture; what() is their reason.
class PngEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The PNG file of `picture`, whose words are 0xffRRGGBB (the top byte is not looked at).
// An empty picture is refused. Throws PngEncodeError, or std::bad_alloc.
std::vector<std::uint8_t> encodePng(const PictureView& picture);

}  // namespace pictures
