// Whether a picture file is whole or cut short, decided on its bytes alone, the same way on
// every platform and whatever decoder reads it afterwards (decoders differ in what they
// take silently: a JPEG without its end, a GIF without its trailer, a BMP with missing rows).
// Bytes after the end of a picture are accepted. Each walker reads through a ByteSource and
// bounds every offset and count by the bytes left.
#pragma once

#include <cstdint>
#include <string>

#include "pictures/ByteSource.h"

namespace pictures {

struct Wholeness {
    bool whole = false;
    // Just past the picture's last byte when whole; bytes from there on are not looked at.
    std::uint64_t end = 0;
    // When not whole, why, as a sentence's end: "the JPEG data ends before its end marker".
    std::string reason;
};

// The formats with a rule. Any other is not checked.
enum class CheckedFormat { Bmp, Gif, Jpeg, Png, Tiff, Webp, Ico };

// Offset + rows × padded row inside the file (the last row's padding may be missing);
// width, height and depth not 0 (bmpWhole). A BMP cut in its rows is told by the first row
// missing, counted from 1 in the order the file stores them.
Wholeness bmpWholeness(const ByteSource& bytes);
// The blocks reach the trailer.
Wholeness gifWholeness(const ByteSource& bytes);
// An end marker follows the scan data; every segment before it lies inside the file.
Wholeness jpegWholeness(const ByteSource& bytes);
// Every chunk lies inside the file with a right CRC, up to IEND.
Wholeness pngWholeness(const ByteSource& bytes);
// Every IFD and every strip or tile lies inside the file; an IFD chain that returns to an
// offset already seen is damaged. BigTIFF is not checked.
Wholeness tiffWholeness(const ByteSource& bytes);
// The RIFF length lies inside the file.
Wholeness webpWholeness(const ByteSource& bytes);
// The directory and each image's data lie inside the file (ICO and CUR).
Wholeness icoWholeness(const ByteSource& bytes);

Wholeness wholenessOf(CheckedFormat format, const ByteSource& bytes);

}  // namespace pictures
