// The PNG encoder of Windows Imaging Component, writing into a stream in memory.
#include "pictures/PngEncoder.h"

#include <objidl.h>
#include <wincodec.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <new>
#include <string>

#include "sys/windows/Com.h"

namespace pictures {

namespace {

using sys::ComRef;

// "STEP failed (WIC error 0x88982F50)", as the BMP decoder says it.
void check(HRESULT result, const char* step) {
    // E_OUTOFMEMORY is itself a failure code, so it is tested before FAILED; otherwise it would
    // leave as a PngEncodeError instead of std::bad_alloc.
    if (result == E_OUTOFMEMORY) {
        throw std::bad_alloc();
    }
    if (FAILED(result)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
        throw PngEncodeError(std::string(step) + " failed (WIC error " + code + ")");
    }
}

// The rows as B, G, R, packed: the layout every PNG encoder of WIC takes as it is.
std::vector<BYTE> bgrOf(const PictureView& picture) {
    // The factors are widened before multiplying, so the product is not formed in int. Rows carry
    // no padding: 5 pixels take 15 bytes, which must match the stride given to WritePixels.
    std::vector<BYTE> bgr(3 * static_cast<std::size_t>(picture.width) *
                          static_cast<std::size_t>(picture.height));
    BYTE* to = bgr.data();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* pixel = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
            *to++ = blueOf(pixel[x]);
            *to++ = greenOf(pixel[x]);
            *to++ = redOf(pixel[x]);
        }
    }
    return bgr;
}

// What the stream holds, from its start.
std::vector<std::uint8_t> bytesOf(IStream* stream) {
    ULARGE_INTEGER end{};
    check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end), "measuring the PNG");
    // IStream::Read counts in ULONG, so a longer stream could not be fetched by the single call
    // below; this test also keeps both casts of the size lossless.
    if (end.QuadPart > ULONG_MAX) {
        throw PngEncodeError("PNG too large");
    }
    std::vector<std::uint8_t> png(static_cast<std::size_t>(end.QuadPart));
    // Measuring left the position at the end, where a read would find nothing.
    check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), "reading the PNG");
    ULONG read = 0;
    check(stream->Read(png.data(), static_cast<ULONG>(png.size()), &read), "reading the PNG");
    // Read can report success with fewer bytes than asked, which check lets through, so the count
    // is compared too.
    if (read != png.size()) {
        throw PngEncodeError("reading the PNG failed (short read)");
    }
    return png;
}

}  // namespace

// Validates the size, sets up stream, encoder and frame in the order WIC demands, hands over all
// rows in one call, then reads the finished stream back. Any failing step throws, so no partial
// PNG is returned.
std::vector<std::uint8_t> encodePng(const PictureView& picture) {
    sys::enterApartment();
    // Worked out in 64 bits because WritePixels takes its sizes as UINT. A 40000 x 40000 picture
    // has a stride of 120000 and needs 4800000000 bytes, above UINT_MAX, and is refused. A
    // negative width wraps here, but the test for width <= 0 rejects it first.
    const std::uint64_t stride = std::uint64_t{3} * static_cast<std::uint64_t>(picture.width);
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels == nullptr ||
        stride * static_cast<std::uint64_t>(picture.height) > UINT_MAX) {
        throw PngEncodeError("picture size refused: " + std::to_string(picture.width) + " x " +
                             std::to_string(picture.height));
    }
    const auto width = static_cast<UINT>(picture.width);
    const auto height = static_cast<UINT>(picture.height);
    ComRef<IWICImagingFactory> factory;
    ComRef<IStream> stream;
    ComRef<IWICBitmapEncoder> encoder;
    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> properties;
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out())),
          "starting the image codecs");
    // A stream on memory of its own, freed with the stream.
    check(CreateStreamOnHGlobal(nullptr, TRUE, stream.out()), "making a stream");
    check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()),
          "finding the PNG encoder");
    check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "starting the PNG");
    check(encoder->CreateNewFrame(frame.out(), properties.out()), "starting the PNG");
    check(frame->Initialize(properties.get()), "starting the PNG");
    check(frame->SetSize(width, height), "setting the picture size");
    // SetPixelFormat takes this as a request and overwrites it with the layout the encoder will
    // really use, hence a variable that is compared afterwards.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    check(frame->SetPixelFormat(&format), "setting the pixel layout");
    // An encoder that would store another layout would change the pixels: refused.
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        throw PngEncodeError("setting the pixel layout failed (24-bit RGB not taken)");
    }
    std::vector<BYTE> bgr = bgrOf(picture);
    check(frame->WritePixels(height, static_cast<UINT>(stride), static_cast<UINT>(bgr.size()),
                             bgr.data()),
          "writing the pixels");
    // The frame must be committed before its encoder, and the stream holds a complete PNG only
    // after both.
    check(frame->Commit(), "finishing the PNG");
    check(encoder->Commit(), "finishing the PNG");
    return bytesOf(stream.get());
}

}  // namespace pictures
