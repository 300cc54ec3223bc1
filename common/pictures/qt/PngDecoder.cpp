#include "pictures/qt/PngDecoder.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <exception>
#include <span>
#include <string>

#include "pictures/Picture.h"

namespace pictures {

namespace {

// The rows are read as bytes B, G, R, A into the picture's words.
static_assert(std::endian::native == std::endian::little);

struct Source {
    const ByteSource& bytes;
    std::uint64_t at = 0;
    std::string error;
    // A failure to read the file, carried past libpng's longjmp and thrown after it.
    std::exception_ptr readFailure;
};

extern "C" void readBytes(png_structp reader, png_bytep data, png_size_t size) {
    auto* source = static_cast<Source*>(png_get_io_ptr(reader));
    bool whole = false;
    try {
        whole = source->bytes.readExact(source->at, std::span(data, size));
    } catch (...) {
        source->readFailure = std::current_exception();
    }
    if (!whole) {
        png_error(reader, "Read Error");
    }
    source->at += size;
}

// Keeps libpng's reason and returns to the setjmp; nothing is printed.
extern "C" void keepError(png_structp reader, png_const_charp message) {
    static_cast<Source*>(png_get_error_ptr(reader))->error = message;
    png_longjmp(reader, 1);
}

extern "C" void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp to here; nothing between the setjmp and the longjmp
// owns memory that a skipped destructor would leak (the picture belongs to the caller and is
// assigned whole before any row is read).
bool readPng(png_structp reader, png_infop info, Picture& picture, std::uint64_t mostPixels,
             bool& tooLarge) {
    if (setjmp(png_jmpbuf(reader)) != 0) {
        return false;
    }
    png_read_info(reader, info);
    const png_uint_32 width = png_get_image_width(reader, info);
    const png_uint_32 height = png_get_image_height(reader, info);
    png_set_expand(reader);
    png_set_strip_16(reader);
    png_set_gray_to_rgb(reader);
    png_set_bgr(reader);
    png_set_filler(reader, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha
    const int passes = png_set_interlace_handling(reader);
    png_read_update_info(reader, info);
    if (std::uint64_t{width} * height > mostPixels) {
        tooLarge = true;
        return false;
    }
    picture = Picture(static_cast<int>(width), static_cast<int>(height));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < picture.height(); ++y) {
            png_read_row(reader, reinterpret_cast<png_bytep>(picture.row(y)), nullptr);
        }
    }
    png_read_end(reader, nullptr);
    return true;
}

}  // namespace

Picture decodePng(const ByteSource& bytes, std::uint64_t mostPixels) {
    Source source{bytes, 0, {}, {}};
    png_structp reader =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, keepError, ignoreWarning);
    png_infop info = reader != nullptr ? png_create_info_struct(reader) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&reader, nullptr, nullptr);
        throw std::bad_alloc();
    }
    png_set_read_fn(reader, &source, readBytes);
    Picture picture;
    bool tooLarge = false;
    const bool read = readPng(reader, info, picture, mostPixels, tooLarge);
    png_destroy_read_struct(&reader, &info, nullptr);
    if (source.readFailure) {
        std::rethrow_exception(source.readFailure);
    }
    if (tooLarge) {
        throw PngDamage("too large to decode");
    }
    if (!read) {
        throw PngDamage(source.error);
    }
    putOverBlack(picture);
    return picture;
}

}  // namespace pictures
