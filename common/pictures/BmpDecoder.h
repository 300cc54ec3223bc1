// A BMP decoded by the platform's picture codecs, from bytes already read: the codecs never
// open a path, so every file is opened by the system layer's rules. Only the BMP decoder looks
// at the bytes, whatever the file is called. One decoder is meant for many pictures in turn:
// what it keeps from one to the next is reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace pictures {

// The codecs refused the bytes; what() is their reason.
class BmpDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BmpDecoder {
public:
    BmpDecoder();
    ~BmpDecoder();
    BmpDecoder(const BmpDecoder&) = delete;
    BmpDecoder& operator=(const BmpDecoder&) = delete;

    // Reads the headers of the BMP in `bytes`, which must stay as they are until the pixels are
    // decoded; no pixel is decoded yet. The size is the header's (a top-down picture's height
    // too is positive), at least 1 × 1. Throws BmpDecodeError.
    void readHeader(std::span<const std::uint8_t> bytes);
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Decodes every pixel of the BMP whose header was read last as a word 0xffRRGGBB, top row
    // first, row y at pixels + y * stride (in words); words past a row's width stay as they
    // are. Pixels the file leaves out (skipped by RLE, or cut off) are the first palette
    // colour, or black. Throws BmpDecodeError.
    void decode(std::uint32_t* pixels, std::ptrdiff_t stride);

private:
    struct Codec;
    std::unique_ptr<Codec> m_codec;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace pictures
