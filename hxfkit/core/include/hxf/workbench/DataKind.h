// What an entry's data are, as the workbench shows them, judged by their first bytes and
// their length alone: an ANI1 animation (whole, or cut after some whole frames), a BMP of
// its shape, another picture by its signature, text, or data.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "hxf/workbench/WorkbenchText.h"

namespace hxf::workbench {

struct DataKind {
    enum class Kind : std::uint8_t {
        Empty,
        Ani1,     // first: frames announced, second: whole frames present
        Bmp,      // first: width, second: height (negative: top row first), depth
        Picture,  // format: pictures::CheckedFormat
        Text,     // printable ASCII and line breaks only
        Utf8Text,
        GbkText,
        Data,
    };
    Kind kind = Kind::Data;
    std::uint8_t format = 0;
    std::uint16_t depth = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    bool operator==(const DataKind&) const = default;
};

// `head` is the data's start (at least kPayloadHeadSize bytes where the data have them),
// `present` how many of the data the image holds, `length` the data length stored.
DataKind dataKindOf(std::span<const std::uint8_t> head, std::uint64_t present,
                    std::uint64_t length);

// "ANI1 animation, 12 frames", "ANI1 animation, cut: 3 whole frames of 12",
// "BMP 320 × 240, 24 bits", "PNG picture", "GBK text", "data", ...
std::string describe(const DataKind& kind, Language language);

// Whether `bytes` read as text in that encoding; a character cut at the end of `bytes` counts
// when `cutAtEnd`. Control bytes other than tab and line breaks make no text.
bool readsAsUtf8Text(std::string_view bytes, bool cutAtEnd);
bool readsAsGbkText(std::string_view bytes, bool cutAtEnd);

}  // namespace hxf::workbench
