// Loads BMP files with the picture seam's BMP decoder, one picture at a time. The loader keeps
// its buffers from one picture to the next, so loading many frames allocates (and touches) new
// memory only when the size of picture changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "pictures/Picture.h"

namespace reelforge {

// A file that is missing, unreadable or not a BMP the reader accepts.
class BitmapLoadError : public std::runtime_error {
public:
    BitmapLoadError(const std::string& path, const std::string& reason);

    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_path;
    std::string m_reason;
};

class BmpLoader {
public:
    // Regular files up to this size are read whole with one read; larger ones (a BMP whose
    // pixels start far into the file) are asked for their size from their first bytes before
    // the rest is read, and only as far as their pixels reach. Pipes are read to their end.
    static constexpr std::size_t kWholeFileLimit = std::size_t{4} << 20;
    // The most memory one decoded picture may take, at 4 bytes a pixel: 16,777,216 pixels,
    // e.g. 4096 × 4096. A larger picture is not loadable.
    static constexpr std::uint64_t kPictureByteLimit = std::uint64_t{64} << 20;

    BmpLoader();
    ~BmpLoader();
    BmpLoader(const BmpLoader&) = delete;
    BmpLoader& operator=(const BmpLoader&) = delete;

    // Every BMP variant the decoder reads is accepted: 1, 4, 8, 16, 24 and 32 bits per
    // pixel, RLE4 and RLE8, bit-field masks, top-down rows, the 12-byte OS/2 header. A
    // zero-byte file is a picture of 0 × 0 pixels. Pixels that an RLE file skips or leaves
    // out are 0: black, or the first palette colour. Alpha is ignored. The picture stays valid
    // until the next load. An uncompressed file whose pixel data end before its header says they do
    // is not loadable (only the last row's padding may be missing); RLE files are left to the
    // decoder. A file that needs more than kPictureByteLimit + kWholeFileLimit bytes read is not
    // loadable either. Throws BitmapLoadError.
    pictures::PictureView load(const std::string& path);

    // From now on, a file whose header gives another size is not decoded: load() returns a
    // picture of that size without pixels. Costs nothing for a header that lies.
    void requireSize(int width, int height);

private:
    struct Buffers;
    std::unique_ptr<Buffers> m_buffers;
    struct RequiredSize {
        int width;
        int height;
    };
    std::optional<RequiredSize> m_required;
};

}  // namespace reelforge
