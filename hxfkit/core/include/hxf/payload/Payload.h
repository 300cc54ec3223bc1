// What an entry's data are, judged by their first bytes and their length: the boot
// animation (ANI1), a picture (PNG, JPEG, GIF, BMP) or anything else. Firmware keeps all
// kinds of data; only these few can be told for sure, and only they are checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ani1/Ani1Reader.h"
#include "pictures/BmpWhole.h"
#include "sys/File.h"

namespace hxf {

enum class PayloadKind { Ani1, Png, Jpeg, Gif, Bmp, Other };

// The number of leading bytes that payloadKindOf and bmpWhole look at (a BMP's file header
// and its info header).
inline constexpr std::size_t kPayloadHeadSize = pictures::kBmpWholeHeadSize;

// Judged by the signature alone; fewer bytes than kPayloadHeadSize are fine.
PayloadKind payloadKindOf(std::span<const std::uint8_t> head);
// "an ANI1 animation", "a PNG picture", ..., "other data"
std::string_view describe(PayloadKind kind);
// Whether the name ends in ".ani" or ".bmp", ASCII letters in either case.
bool namedAni(std::string_view name);
bool namedBmp(std::string_view name);

// The shape of a BMP: "320 × 240, 24 bits"
std::string describeShape(const pictures::BmpVerdict& bmp);

struct Ani1Verdict {
    bool whole = false;
    // What was found, when not whole: "43 whole frames of 44", or the first field that is
    // wrong, with its value ("width 128, not 320").
    std::string found;
};

// Whether the data are a whole ANI1 animation: every constant of the header and of each
// frame header as it must be, and exactly the frames its count announces.
Ani1Verdict judgeAni1(const ani1::ByteSource& data);

// Whether `length` is that of an ANI1 animation of one frame or more: 32 + N × 153,616.
bool holdsAni1Frames(std::uint64_t length);
// For data that do not begin with "ANI1" but hold ANI1's layout behind it (a length of
// holdsAni1Frames and every frame header as it must be): what is wrong, e.g. "damaged magic
// \"ANJ1\", not \"ANI1\", before 2 whole ANI1 frames". Nothing for other data.
std::optional<std::string> damagedAni1Magic(const ani1::ByteSource& data);

// `length` bytes at `offset` of an open file (an entry's data inside an image), read where
// they lie.
class FileRangeSource : public ani1::ByteSource {
public:
    FileRangeSource(const sys::File& file, std::int64_t offset, std::uint64_t length)
        : m_file(file), m_offset(offset), m_length(length) {}
    std::uint64_t size() const override { return m_length; }
    void readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    const sys::File& m_file;
    std::int64_t m_offset;
    std::uint64_t m_length;
};

}  // namespace hxf
