/*
 * Hands a picture's bytes to the check for its format and returns that check's answer unchanged.
 */
#include "pictures/Whole.h"

namespace pictures {

Wholeness wholenessOf(CheckedFormat format, const ByteSource& bytes) {
    switch (format) {
        case CheckedFormat::Bmp:
            return bmpWholeness(bytes);
        case CheckedFormat::Gif:
            return gifWholeness(bytes);
        case CheckedFormat::Jpeg:
            return jpegWholeness(bytes);
        case CheckedFormat::Png:
            return pngWholeness(bytes);
        case CheckedFormat::Tiff:
            return tiffWholeness(bytes);
        case CheckedFormat::Webp:
            return webpWholeness(bytes);
        case CheckedFormat::Ico:
            return icoWholeness(bytes);
    }
    // Reached only by a value no case names; with no default label, compilers can warn of an
    // enumerator left out.
    return {};
}

}  // namespace pictures
