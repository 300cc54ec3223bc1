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
#include "sys/File.h"

namespace hxf {

enum class PayloadKind { Ani1, Png, Jpeg, Gif, Bmp, Other };

// The number of leading bytes that payloadKindOf and wholeBmp look at (a BMP's file header
// and the start of its info header).
inline constexpr std::size_t kPayloadHeadSize = 30;

// Judged by the signature alone; fewer bytes than kPayloadHeadSize are fine.
PayloadKind payloadKindOf(std::span<const std::uint8_t> head);
// "an ANI1 animation", "a PNG picture", ..., "other data"
std::string_view describe(PayloadKind kind);
// Whether the name ends in ".ani" or ".bmp", ASCII letters in either case.
bool namedAni(std::string_view name);
bool namedBmp(std::string_view name);

struct BmpShape {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top first
    std::uint16_t depth = 0;  // bits per pixel
};

// The shape of a BMP whose header agrees with `length`, the size of the whole data: the
// signature "BM", the file size field equal to it, a known info header size, and the pixels
// starting within it. Nothing otherwise.
std::optional<BmpShape> wholeBmp(std::span<const std::uint8_t> head, std::uint64_t length);
// "320 × 240, 24 bits"
std::string describe(const BmpShape& shape);

struct Ani1Verdict {
    bool whole = false;
    // What was found, when not whole: "43 whole frames of 44", or the first field that is
    // wrong, with its value ("width 128, not 320").
    std::string found;
};

// Whether the data are a whole ANI1 animation: every constant of the header and of each
// frame header as it must be, and exactly the frames its count announces.
Ani1Verdict judgeAni1(const ani1::ByteSource& data);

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
