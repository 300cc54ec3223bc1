// Only WIC's PNG decoder may read the file, so a file that is no PNG decodes to nothing.
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include "PngPixels.h"
#include "TestFiles.h"

namespace reelforge::test {

namespace {

template <typename Interface>
struct Ref {
    Interface* object = nullptr;
    ~Ref() {
        if (object != nullptr) {
            object->Release();
        }
    }
    Interface* operator->() const { return object; }
};

}  // namespace

PngPixels decodePng(const std::string& path) {
    // Left initialised for the test process's life; a second call on the thread is harmless.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::vector<std::uint8_t> bytes = readBytes(pathOf(path));
    Ref<IWICImagingFactory> factory;
    Ref<IWICStream> stream;
    Ref<IWICBitmapDecoder> decoder;
    Ref<IWICBitmapFrameDecode> frame;
    Ref<IWICFormatConverter> converter;
    UINT width = 0;
    UINT height = 0;
    if (bytes.empty() ||
        FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory.object))) ||
        FAILED(factory->CreateStream(&stream.object)) ||
        FAILED(stream->InitializeFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()))) ||
        FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder.object)) ||
        FAILED(decoder->Initialize(stream.object, WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, &frame.object)) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(factory->CreateFormatConverter(&converter.object)) ||
        FAILED(converter->Initialize(frame.object, GUID_WICPixelFormat32bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return {};
    }
    PngPixels png{static_cast<int>(width), static_cast<int>(height),
                  std::vector<std::uint32_t>(std::size_t{width} * height)};
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                     reinterpret_cast<BYTE*>(png.pixels.data())))) {
        return {};
    }
    // 32bppBGR's fourth byte is unused: alpha is opaque.
    for (std::uint32_t& pixel : png.pixels) {
        pixel |= 0xff000000u;
    }
    return png;
}

}  // namespace reelforge::test
