// The formats of the decoders Windows Imaging Component has installed, each by its usual
// name; a codec this program does not know by its container is named by its first file
// extension.
#include "pictures/ReadableFormats.h"

#include <wincodec.h>
#include <windows.h>

#include <set>

#include "names/AsciiCase.h"
#include "pictures/windows/Containers.h"
#include "sys/windows/Com.h"

namespace pictures {

namespace {

using sys::ComRef;

std::string nameOf(IUnknown& component) {
    ComRef<IWICBitmapDecoderInfo> decoder;
    GUID container{};
    if (FAILED(component.QueryInterface(IID_IWICBitmapDecoderInfo,
                                        reinterpret_cast<void**>(decoder.out()))) ||
        FAILED(decoder->GetContainerFormat(&container))) {
        return {};
    }
    const std::string listed = listedName(container);
    return listed.empty() ? names::asciiUppered(firstExtensionOf(*decoder.get())) : listed;
}

}  // namespace

// The usual names of the installed decoders; none when the codecs cannot be listed.
std::set<std::string> readableFormatNames() {
    sys::enterApartment();
    std::set<std::string> names;
    ComRef<IWICImagingFactory> factory;
    ComRef<IEnumUnknown> components;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault,
                                                  components.out()))) {
        return names;
    }
    for (;;) {
        ComRef<IUnknown> component;
        ULONG got = 0;
        if (components->Next(1, component.out(), &got) != S_OK || got != 1) {
            break;
        }
        if (std::string name = nameOf(*component.get()); !name.empty()) {
            names.insert(name);
        }
    }
    return names;
}

}  // namespace pictures
