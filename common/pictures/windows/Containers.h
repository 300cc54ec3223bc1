// The picture formats of Windows Imaging Component, told by their container GUIDs.
#pragma once

#include <wincodec.h>
#include <windows.h>

#include <optional>
#include <string>

#include "pictures/Whole.h"

namespace pictures {

// The usual name of a container WIC knows ("bmp", "jpeg", "jxr", "dds", …, lower case), or
// "" for one this program does not know by its GUID.
std::string containerName(const GUID& container);
// The same in the form the lists of readable formats use: "BMP", "JPEG XR", "WEBP".
std::string listedName(const GUID& container);
// Whether the container is that of a format told by its signature (BMP, GIF, JPEG, PNG,
// TIFF, WebP, ICO): a file without the signature is none of these, whatever a codec takes it
// for.
bool hasSignature(const GUID& container);
// The container of a format told by its signature.
const GUID& containerOf(CheckedFormat format);

// The first of a codec's file extensions without its dot, lower case ("tga" of ".tga;.tpic"),
// or "" when it gives none: the name of a format this program does not know by its
// container.
std::string firstExtensionOf(IWICBitmapCodecInfo& codec);

// "STEP failed (WIC error 0x88982F50)": the code is what a user can look up; wine has no text
// for most of WIC's codes.
std::string failureText(const std::string& step, HRESULT result);

}  // namespace pictures
