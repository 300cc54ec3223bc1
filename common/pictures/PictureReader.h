// Reads the pictures of one file, whatever its format, through the system layer: the format
// told by the file's content, the file judged whole or cut on its bytes before any pixel is
// decoded, the size checked against the limit, then every frame in turn, upright and with
// transparency over black. Each platform has its own form (Qt on Linux, the system's codecs
// on Windows); the rules above are the same in both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pictures/Picture.h"
#include "pictures/PictureError.h"
#include "sys/File.h"

namespace pictures {

// The largest picture read: 64 Mpixel, e.g. 8192 × 8192, 256 MiB once decoded.
inline constexpr std::uint64_t kMostPixels = std::uint64_t{64} << 20;
// More frames than one file may give: beyond an animation's frame limit, so that a count
// that overflows nothing still fails the run by that limit.
inline constexpr std::uint32_t kMostFramesRead = 1u << 20;

class PictureReader {
public:
    // `file` is a regular file opened for reading; it must outlive the reader, which reads it
    // at offsets and never holds it whole in memory.
    explicit PictureReader(sys::File& file);
    ~PictureReader();
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // Its format's name, in capitals ("PNG", "JPEG", "GIF", "TGA", …). Throws PictureError:
    // NotAPicture, Video, or Unreadable.
    const std::string& format();
    // False for a format with no signature (TGA, WBMP): the decoder guesses those from the
    // values of a header, so a file of one is a picture only if it reads as one.
    bool hasSignature();
    // The frames it holds that are read: 1, or every frame of an animation or page of a
    // document. Judges the file whole or cut, and its size, first. Throws PictureError.
    int frameCount();
    // Frames the file holds beyond those read (an animated PNG's after its first, which the
    // decoder does not give): 0 for most files. Valid after frameCount().
    int framesNotRead() const { return m_framesNotRead; }
    // Whether its frames are an animation's, each shown for a time of its own (not a
    // document's pages). Valid after frameCount().
    bool isAnimation() const { return m_frameCount > 1 && m_format != "TIFF"; }
    // The next frame. Throws PictureError.
    Picture next();

private:
    struct Decoder;
    void checkWhole();
    void checkSize();
    std::uint32_t framesRead();

    sys::File& m_file;
    std::unique_ptr<Decoder> m_decoder;
    std::string m_format;
    int m_frameCount = -1;
    int m_framesNotRead = 0;
};

}  // namespace pictures
