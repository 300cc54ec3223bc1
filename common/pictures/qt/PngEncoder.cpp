// The PNG encoder of libpng, writing into memory: 8-bit RGB, rows unfiltered and zlib's
// default compression, which is several times faster than adaptive filtering for files
// hardly larger.
#include "pictures/PngEncoder.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <string>

namespace pictures {

namespace {

struct Output {
    std::vector<std::uint8_t>* png;
    bool outOfMemory = false;
    // libpng's own reason for a failure.
    std::string reason;
};

// libpng's callbacks. C names ignore namespaces: each has a name no other file uses.
extern "C" void appendEncodedBytes(png_structp writer, png_bytep data, png_size_t size) {
    auto* output = static_cast<Output*>(png_get_io_ptr(writer));
    try {
        output->png->insert(output->png->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        output->outOfMemory = true;
        png_error(writer, "out of memory");
    }
}

extern "C" void flushNoEncodedBytes(png_structp) {}

extern "C" void keepEncoderReason(png_structp writer, png_const_charp message) {
    auto* output = static_cast<Output*>(png_get_error_ptr(writer));
    try {
        output->reason = message;
    } catch (const std::bad_alloc&) {
        output->outOfMemory = true;
    }
    png_longjmp(writer, 1);
}

extern "C" void ignoreEncoderWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp to here; nothing between the setjmp and the longjmp owns
// memory that a skipped destructor would leak (the row and the output belong to the caller).
bool writeRows(png_structp writer, png_infop info, Output& output, const PictureView& picture,
               std::uint8_t* row) {
    if (setjmp(png_jmpbuf(writer)) != 0) {
        return false;
    }
    png_set_write_fn(writer, &output, appendEncodedBytes, flushNoEncodedBytes);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(writer, info);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* pixel = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
            row[3 * x] = redOf(pixel[x]);
            row[3 * x + 1] = greenOf(pixel[x]);
            row[3 * x + 2] = blueOf(pixel[x]);
        }
        png_write_row(writer, row);
    }
    png_write_end(writer, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const PictureView& picture) {
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels == nullptr) {
        throw PngEncodeError("picture size refused: " + std::to_string(picture.width) + " x " +
                             std::to_string(picture.height));
    }
    std::vector<std::uint8_t> png;
    std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(picture.width));
    Output output{&png, false, {}};
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, keepEncoderReason,
                                                 ignoreEncoderWarning);
    if (writer == nullptr) {
        throw std::bad_alloc();
    }
    png_infop info = png_create_info_struct(writer);
    const bool madeInfo = info != nullptr;
    const bool written = madeInfo && writeRows(writer, info, output, picture, row.data());
    png_destroy_write_struct(&writer, &info);
    if (output.outOfMemory || !madeInfo) {
        throw std::bad_alloc();
    }
    if (!written) {
        throw PngEncodeError("encoding the PNG failed (" + output.reason + ")");
    }
    return png;
}

}  // namespace pictures
