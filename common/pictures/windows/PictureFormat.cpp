// Every decoder Windows Imaging Component has is offered the bytes; the one that takes them
// names the format.
#include "pictures/PictureFormat.h"

#include <wincodec.h>
#include <windows.h>

#include <climits>
#include <utility>

#include "sys/windows/Com.h"

namespace pictures {

namespace {

using sys::ComRef;

// The usual name of each container WIC knows; a codec added to the system has its own GUID
// and is named "picture".
std::string nameOf(const GUID& container) {
    const std::pair<const GUID*, const char*> kNames[] = {
        {&GUID_ContainerFormatBmp, "bmp"},   {&GUID_ContainerFormatPng, "png"},
        {&GUID_ContainerFormatJpeg, "jpeg"}, {&GUID_ContainerFormatGif, "gif"},
        {&GUID_ContainerFormatTiff, "tiff"}, {&GUID_ContainerFormatIco, "ico"},
        {&GUID_ContainerFormatWmp, "jxr"},
    };
    for (const auto& [guid, name] : kNames) {
        if (IsEqualGUID(*guid, container)) {
            return name;
        }
    }
    return "picture";
}

}  // namespace

std::string pictureFormatOf(std::span<const std::uint8_t> start) {
    sys::enterApartment();
    if (start.empty() || start.size() > UINT_MAX) {
        return {};
    }
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    GUID container{};
    // Any step that fails means the same: no codec here reads these bytes.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(start.data()),
                                            static_cast<DWORD>(start.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetContainerFormat(&container))) {
        return {};
    }
    return nameOf(container);
}

}  // namespace pictures
