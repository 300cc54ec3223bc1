// A BMP decoded by the system's own image codecs (Windows Imaging Component), from bytes
// already read: the codecs never open a path, so every file is opened by the system layer's
// rules. Only the Windows build has this form; the Linux build decodes BMPs with Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace sys {

// The codecs refused the bytes; what() is their reason ("not a BMP the codec reads: …").
class BmpDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BmpDecoder {
public:
    // Reads the headers of the BMP in `bytes`, which must outlive the decoder; no pixel is
    // decoded yet. Throws BmpDecodeError.
    explicit BmpDecoder(std::span<const std::uint8_t> bytes);
    ~BmpDecoder();
    BmpDecoder(const BmpDecoder&) = delete;
    BmpDecoder& operator=(const BmpDecoder&) = delete;

    // The picture's size as its header gives it (a top-down picture's height too is
    // positive).
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Decodes every pixel as a word 0xffRRGGBB, top row first, row y at pixels + y * stride
    // (in words). Throws BmpDecodeError.
    void decode(std::uint32_t* pixels, std::ptrdiff_t stride);

private:
    struct Codec;
    std::unique_ptr<Codec> m_codec;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace sys
