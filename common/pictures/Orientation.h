// Which way up a picture's stored pixels are shown, as its EXIF data says (the orientation
// tag, 0x0112), decided on the file's bytes the same way on every platform and for every
// decoder, and the pixels turned so that they show upright.
#pragma once

#include <cstdint>

#include "pictures/ByteSource.h"
#include "pictures/Picture.h"
#include "pictures/Whole.h"

namespace pictures {

// Where the stored row 0 and column 0 are shown: LeftTop is row 0 on the left, column 0 at
// the top. The values are the tag's own, 1 to 8.
enum class Orientation : std::uint8_t {
    TopLeft = 1,
    TopRight,
    BottomRight,
    BottomLeft,
    LeftTop,
    RightTop,
    RightBottom,
    LeftBottom
};

// The orientation tag of IFD0 (a JPEG's: in its first APP1 segment that begins "Exif\0\0",
// before its first start of scan; a TIFF's: of the file itself; a WebP's: in its EXIF
// chunk). TopLeft for any other format and whenever the tag is missing, damaged or not one
// of the 8 values: bad bytes never throw. Reads a few small pieces, never the whole file;
// throws what `bytes` throws (sys::Error for a file).
Orientation exifOrientationOf(CheckedFormat format, const ByteSource& bytes);

// `picture` turned and mirrored to show upright: pixels moved exactly, width and height
// swapped for the 4 orientations whose rows are shown as columns. The others are done in
// place; those 4 make one new picture. Throws std::bad_alloc.
Picture oriented(Picture picture, Orientation orientation);

}  // namespace pictures
