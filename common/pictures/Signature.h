// Which picture format a file is in, told by its first bytes, the same way on every platform:
// the formats with a cut check are told here and never by a decoder's guess, so that a file
// whose header only resembles one (a TGA starting 00 00 02 00 is no cursor) is not judged by
// that format's rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "pictures/ByteSource.h"
#include "pictures/Whole.h"

namespace pictures {

// The bytes signatureFormat looks at, at most.
constexpr std::size_t kSignatureSize = 32;

// BMP ("BM" and a header size a BMP has), GIF, JPEG, PNG, TIFF (both byte orders), WebP
// (RIFF … WEBP), ICO and CUR (a directory whose first entry could be an image's).
std::optional<CheckedFormat> signatureFormat(std::span<const std::uint8_t> head);

// The format's name as people write it: "BMP", "GIF", "JPEG", "PNG", "TIFF", "WebP", "ICO".
const char* formatName(CheckedFormat format);

}  // namespace pictures
