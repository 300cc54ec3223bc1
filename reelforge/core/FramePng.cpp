#include "FramePng.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <stdexcept>

#include "Ani1.h"

namespace reelforge {

namespace {

constexpr std::size_t kRowBytes = 3 * std::size_t{kFrameWidth};

struct Output {
    std::vector<std::uint8_t>* png;
    bool outOfMemory = false;
};

extern "C" void appendBytes(png_structp writer, png_bytep data, png_size_t size) {
    auto* output = static_cast<Output*>(png_get_io_ptr(writer));
    try {
        output->png->insert(output->png->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        output->outOfMemory = true;
        png_error(writer, "out of memory");
    }
}

extern "C" void flushNothing(png_structp) {}

// libpng reports errors by longjmp to here; nothing between the setjmp and the longjmp owns
// memory that a skipped destructor would leak (rows and the output belong to the caller).
bool writePng(png_structp writer, png_infop info, Output& output,
              std::span<const std::uint16_t, kPixelCount> words, std::uint8_t* row) {
    if (setjmp(png_jmpbuf(writer)) != 0) {
        return false;
    }
    png_set_write_fn(writer, &output, appendBytes, flushNothing);
    png_set_IHDR(writer, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(writer, info);
    const std::uint16_t* word = words.data();
    for (std::uint32_t y = 0; y < kFrameHeight; ++y) {
        for (std::size_t x = 0; x < kFrameWidth; ++x) {
            const std::uint32_t pixel = widenPixelWord(*word++);
            row[3 * x] = static_cast<std::uint8_t>(pixel >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(pixel);
        }
        png_write_row(writer, row);
    }
    png_write_end(writer, info);
    return true;
}

}  // namespace

void encodeFramePng(std::span<const std::uint16_t, kPixelCount> words,
                    std::vector<std::uint8_t>& png) {
    png.clear();
    std::array<std::uint8_t, kRowBytes> row{};
    Output output{&png};
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer == nullptr) {
        throw std::bad_alloc();
    }
    png_infop info = png_create_info_struct(writer);
    const bool madeInfo = info != nullptr;
    const bool written = madeInfo && writePng(writer, info, output, words, row.data());
    png_destroy_write_struct(&writer, &info);
    if (output.outOfMemory || !madeInfo) {
        throw std::bad_alloc();
    }
    if (!written) {
        throw std::runtime_error("cannot encode a PNG file");
    }
}

}  // namespace reelforge
