// The BMP decoder of Windows Imaging Component, over a stream on the bytes read. The codecs'
// factory is made once and kept for every picture.
#include "pictures/BmpDecoder.h"

#include <wincodec.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <string>

#include "sys/windows/Com.h"

namespace pictures {

namespace {

using sys::ComRef;

// "STEP failed (WIC error 0x88982F50)": the code is what a user can look up; wine has no text
// for most of WIC's codes.
void check(HRESULT result, const char* step) {
    if (FAILED(result)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
        throw BmpDecodeError(std::string(step) + " failed (WIC error " + code + ")");
    }
}

}  // namespace

struct BmpDecoder::Codec {
    ComRef<IWICImagingFactory> factory;
    // Those of the picture whose header was read last.
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;
};

BmpDecoder::BmpDecoder() : m_codec(std::make_unique<Codec>()) {}

BmpDecoder::~BmpDecoder() = default;

void BmpDecoder::readHeader(std::span<const std::uint8_t> bytes) {
    sys::enterApartment();
    m_width = 0;
    m_height = 0;
    Codec& codec = *m_codec;
    // The last picture's objects go first: the converter holds the frame, the frame the
    // stream.
    codec.converter.out();
    codec.frame.out();
    codec.decoder.out();
    codec.stream.out();
    if (bytes.size() > UINT_MAX) {
        throw BmpDecodeError("file too large for the image codec");
    }
    if (codec.factory.get() == nullptr) {
        check(
            CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IWICImagingFactory, reinterpret_cast<void**>(codec.factory.out())),
            "starting the image codecs");
    }
    check(codec.factory->CreateStream(codec.stream.out()), "making a stream");
    // The stream only reads: the bytes stay as they are.
    check(codec.stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                             static_cast<DWORD>(bytes.size())),
          "making a stream");
    // Only the BMP decoder may look at the bytes: a PNG or anything else named .bmp fails.
    check(codec.factory->CreateDecoder(GUID_ContainerFormatBmp, nullptr, codec.decoder.out()),
          "finding the BMP decoder");
    check(codec.decoder->Initialize(codec.stream.get(), WICDecodeMetadataCacheOnDemand),
          "reading the BMP header");
    check(codec.decoder->GetFrame(0, codec.frame.out()), "reading the BMP header");
    UINT width = 0;
    UINT height = 0;
    check(codec.frame->GetSize(&width, &height), "reading the picture size");
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) {
        throw BmpDecodeError("picture size refused: " + std::to_string(width) + " x " +
                             std::to_string(height));
    }
    // The converter is set up from the header alone: a pixel layout the codec cannot turn
    // into words (a bit count or compression it does not know) is refused here, before any
    // pixel is decoded. 32bppBGR in memory is B, G, R, unused: the word 0x??RRGGBB on a
    // little-endian machine.
    check(codec.factory->CreateFormatConverter(codec.converter.out()), "reading the pixel layout");
    check(codec.converter->Initialize(codec.frame.get(), GUID_WICPixelFormat32bppBGR,
                                      WICBitmapDitherTypeNone, nullptr, 0.0,
                                      WICBitmapPaletteTypeCustom),
          "reading the pixel layout");
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
}

void BmpDecoder::decode(std::uint32_t* pixels, std::ptrdiff_t stride) {
    if (m_codec->converter.get() == nullptr || m_width == 0) {
        throw BmpDecodeError("no BMP header read");
    }
    const auto strideBytes = static_cast<std::uint64_t>(stride) * 4;
    // The last row needs only its width: the words past it may not be there.
    const std::uint64_t bufferBytes = strideBytes * static_cast<std::uint64_t>(m_height - 1) +
                                      std::uint64_t{4} * static_cast<std::uint64_t>(m_width);
    if (strideBytes > UINT_MAX || bufferBytes > UINT_MAX) {
        throw BmpDecodeError("picture too large for the image codec");
    }
    check(m_codec->converter->CopyPixels(nullptr, static_cast<UINT>(strideBytes),
                                         static_cast<UINT>(bufferBytes),
                                         reinterpret_cast<BYTE*>(pixels)),
          "decoding the pixels");
    // The fourth byte is left as the codec found it; alpha is not kept.
    for (int y = 0; y < m_height; ++y) {
        std::uint32_t* row = pixels + y * stride;
        for (int x = 0; x < m_width; ++x) {
            row[x] |= 0xff000000u;
        }
    }
}

}  // namespace pictures
