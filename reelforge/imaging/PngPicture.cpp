/*
 * Decodes a PNG held in memory into a QImage with four bytes per pixel. decodePng sets up libpng
 * with callbacks that share one Source: readBytes takes data from it and keepError leaves the
 * reason in it. An error jumps back to the setjmp in readPng, which returns false, and only after
 * libpng's structures are freed does decodePng throw. No C++ exception therefore has to pass
 * through libpng's C code.
 */
#include "PngPicture.h"

#include <png.h>

#include <QImageReader>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>

namespace reelforge {

namespace {

// One read in progress; at never exceeds bytes.size(), which the subtraction in readBytes relies
// on.
struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    std::string error;
};

extern "C" void readBytes(png_structp reader, png_bytep data, png_size_t size) {
    auto* source = static_cast<Source*>(png_get_io_ptr(reader));
    // Compares with what is left, so the sum cannot overflow: with 10 bytes and at = 8, a request
    // for 4 fails. png_error does not return, so the copy is not reached.
    if (size > source->bytes.size() - source->at) {
        png_error(reader, "Read Error");
    }
    std::memcpy(data, source->bytes.data() + source->at, size);
    source->at += size;
}

// Keeps libpng's reason and returns to the setjmp; nothing is printed.
extern "C" void keepError(png_structp reader, png_const_charp message) {
    static_cast<Source*>(png_get_error_ptr(reader))->error = message;
    png_longjmp(reader, 1);
}

extern "C" void ignoreWarning(png_structp, png_const_charp) {}

bool withinAllocationLimit(png_uint_32 width, png_uint_32 height) {
    // Qt gives the limit in megabytes, 0 meaning none. With 256 it is 268,435,456 bytes, which
    // 8192 × 8192 pixels of 4 bytes just fill.
    const std::uint64_t limit = std::uint64_t(QImageReader::allocationLimit()) << 20;
    return limit == 0 || std::uint64_t{width} * height * 4 <= limit;
}

// libpng reports errors by longjmp to here; nothing between the setjmp and the longjmp
// owns memory that a skipped destructor would leak (the image belongs to the caller and is
// assigned whole before any row is read).
bool readPng(png_structp reader, png_infop info, QImage& image, bool& tooLarge) {
    if (setjmp(png_jmpbuf(reader)) != 0) {
        return false;
    }
    png_read_info(reader, info);
    const png_uint_32 width = png_get_image_width(reader, info);
    const png_uint_32 height = png_get_image_height(reader, info);
    // Transparency can also come from a tRNS chunk, which the expansion below turns into an alpha
    // channel.
    const bool alpha = (png_get_color_type(reader, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(reader, info, PNG_INFO_tRNS) != 0;
    png_set_expand(reader);
    png_set_strip_16(reader);
    png_set_gray_to_rgb(reader);
    if (!alpha) {
        // Without alpha, a fourth byte of 0xFF pads each pixel, so rows fit RGBX8888 just as they
        // fit RGBA8888 otherwise.
        png_set_filler(reader, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(reader);
    png_read_update_info(reader, info);
    if (!withinAllocationLimit(width, height)) {
        tooLarge = true;
        return false;
    }
    image = QImage(static_cast<int>(width), static_cast<int>(height),
                   alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (image.isNull()) {
        tooLarge = true;
        return false;
    }
    // An interlaced picture takes several passes over the same rows, each adding pixels to what
    // the earlier ones left.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < image.height(); ++y) {
            png_read_row(reader, image.scanLine(y), nullptr);
        }
    }
    // Reads on to IEND, so a file cut after its last row still fails.
    png_read_end(reader, nullptr);
    return true;
}

}  // namespace

QImage decodePng(std::span<const std::uint8_t> bytes) {
    Source source{bytes, 0, {}};
    png_structp reader =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, keepError, ignoreWarning);
    png_infop info = reader != nullptr ? png_create_info_struct(reader) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&reader, nullptr, nullptr);
        throw std::bad_alloc();
    }
    png_set_read_fn(reader, &source, readBytes);
    QImage image;
    bool tooLarge = false;
    const bool read = readPng(reader, info, image, tooLarge);
    png_destroy_read_struct(&reader, &info, nullptr);
    // Tested first, because readPng returns false here too but libpng has left no reason in
    // source.error.
    if (tooLarge) {
        throw PngDamage("too large to decode");
    }
    if (!read) {
        throw PngDamage(source.error);
    }
    return image;
}

}  // namespace reelforge
