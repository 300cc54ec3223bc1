// A format with a signature is told by it; the decoders of Windows Imaging Component are
// offered the bytes for the others, and the one that takes them names the format.
#include "pictures/PictureFormat.h"

#include <wincodec.h>
#include <windows.h>

#include <climits>

#include "names/AsciiCase.h"
#include "pictures/Signature.h"
#include "pictures/windows/Containers.h"
#include "sys/windows/Com.h"

namespace pictures {

namespace {

using sys::ComRef;

// The format of a file with no signature of ours, as the codecs take it.
std::string unsignedFormatOf(std::span<const std::uint8_t> start) {
    sys::enterApartment();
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
    // A file without the signature of a format that has one is none of those, whatever a
    // codec guesses.
    if (hasSignature(container)) {
        return {};
    }
    const std::string name = containerName(container);
    if (!name.empty()) {
        return name;
    }
    ComRef<IWICBitmapDecoderInfo> info;
    if (FAILED(decoder->GetDecoderInfo(info.out()))) {
        return "picture";
    }
    const std::string extension = firstExtensionOf(*info.get());
    return extension.empty() ? "picture" : extension;
}

}  // namespace

std::string pictureFormatOf(std::span<const std::uint8_t> start) {
    if (start.empty() || start.size() > UINT_MAX) {
        return {};
    }
    if (const std::optional<CheckedFormat> format = signatureFormat(start)) {
        return names::asciiLowered(formatName(*format));
    }
    return unsignedFormatOf(start);
}

}  // namespace pictures
