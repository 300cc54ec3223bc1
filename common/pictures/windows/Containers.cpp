/*
 * Maps a container GUID to a short name, a listed name and a signature flag through one search of
 * a fixed table, and a checked format back to its GUID through a switch. A GUID outside the table
 * gives empty names and counts as having no signature; the codec can then be asked for its first
 * file extension instead. The functions share no changing state, and a codec query that fails
 * comes back as an empty string.
 */
#include "pictures/windows/Containers.h"

#include <cstdio>
#include <cwchar>

#include "names/AsciiCase.h"
#include "sys/windows/Win32.h"

namespace pictures {

namespace {

// The two names can differ by more than case: "jxr" is listed as "JPEG XR".
struct Container {
    const GUID* guid;
    const char* name;
    const char* listed;
    bool signature;
};

// Every container a Windows codec may have, of those with a GUID in the SDK.
const Container kContainers[] = {
    {&GUID_ContainerFormatBmp, "bmp", "BMP", true},
    {&GUID_ContainerFormatGif, "gif", "GIF", true},
    {&GUID_ContainerFormatIco, "ico", "ICO", true},
    {&GUID_ContainerFormatJpeg, "jpeg", "JPEG", true},
    {&GUID_ContainerFormatPng, "png", "PNG", true},
    {&GUID_ContainerFormatTiff, "tiff", "TIFF", true},
    {&GUID_ContainerFormatWebp, "webp", "WEBP", true},
    {&GUID_ContainerFormatWmp, "jxr", "JPEG XR", false},
    {&GUID_ContainerFormatDds, "dds", "DDS", false},
    {&GUID_ContainerFormatHeif, "heif", "HEIF", false},
    {&GUID_ContainerFormatAdng, "dng", "DNG", false},
    {&GUID_ContainerFormatRaw, "raw", "RAW", false},
};

const Container* find(const GUID& guid) {
    for (const Container& container : kContainers) {
        if (IsEqualGUID(*container.guid, guid)) {
            return &container;
        }
    }
    return nullptr;
}

}  // namespace

std::string containerName(const GUID& container) {
    const Container* known = find(container);
    return known != nullptr ? known->name : "";
}

std::string listedName(const GUID& container) {
    const Container* known = find(container);
    return known != nullptr ? known->listed : "";
}

bool hasSignature(const GUID& container) {
    const Container* known = find(container);
    return known != nullptr && known->signature;
}

const GUID& containerOf(CheckedFormat format) {
    switch (format) {
        case CheckedFormat::Bmp:
            return GUID_ContainerFormatBmp;
        case CheckedFormat::Gif:
            return GUID_ContainerFormatGif;
        case CheckedFormat::Jpeg:
            return GUID_ContainerFormatJpeg;
        case CheckedFormat::Png:
            return GUID_ContainerFormatPng;
        case CheckedFormat::Tiff:
            return GUID_ContainerFormatTiff;
        case CheckedFormat::Webp:
            return GUID_ContainerFormatWebp;
        case CheckedFormat::Ico:
            // Ico leaves the switch and takes the return below, so that every path gives a GUID.
            break;
    }
    return GUID_ContainerFormatIco;
}

std::string firstExtensionOf(IWICBitmapCodecInfo& codec) {
    UINT length = 0;
    // Asked with no buffer, the codec gives only the length needed, which sizes the string for the
    // second call.
    if (FAILED(codec.GetFileExtensions(0, nullptr, &length)) || length == 0) {
        return {};
    }
    std::wstring extensions(length, L'\0');
    if (FAILED(codec.GetFileExtensions(length, extensions.data(), &length))) {
        return {};
    }
    // Cuts at the first null, which would otherwise stay at the end of a lone extension.
    extensions.resize(std::wcslen(extensions.c_str()));
    // Windows' codecs part them with commas, some of wine's with semicolons.
    std::wstring first = extensions.substr(0, extensions.find_first_of(L",;"));
    // ".TGA;.TPIC" has become ".TGA" here, then loses its dot and ends as "tga". Without a
    // separator the whole text is taken.
    if (!first.empty() && first.front() == L'.') {
        first.erase(0, 1);
    }
    return names::asciiLowered(sys::win::utf8(first));
}

std::string failureText(const std::string& step, HRESULT result) {
    // "0x", eight digits and the closing null take 11 of the 16 characters.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return step + " failed (WIC error " + code + ")";
}

}  // namespace pictures
