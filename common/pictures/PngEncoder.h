// A PNG made by the system's own image codecs (Windows Imaging Component), into memory: the
// codec never opens a path, so the file is written by the system layer's rules. Only the
// Windows build has this form; the Linux build encodes with libpng.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace sys {

// The codec refused the pixels; what() is its reason ("writing the pixels failed (WIC …)").
class PngEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The PNG file of a `width` × `height` picture whose rows, top first, are packed in `rgb`,
// three bytes R, G, B a pixel. Throws PngEncodeError, or std::bad_alloc.
std::vector<std::uint8_t> encodePng(std::uint32_t width, std::uint32_t height,
                                    std::span<const std::uint8_t> rgb);

}  // namespace sys
