/*
 * Tells what kind of data an entry holds and puts its state into words. payloadKindOf looks at the
 * leading bytes and namedAni and namedBmp at the name, so the two can be compared. judgeAni1 and
 * damagedAni1Magic both run inspectAni1 and build their text from its list of checks.
 * FileRangeSource presents a range of an open file as a source that starts at offset 0.
 */
#include "hxf/payload/Payload.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "ani1/OtherFormats.h"
#include "names/AsciiCase.h"

namespace hxf {

PayloadKind payloadKindOf(std::span<const std::uint8_t> head) {
    if (head.size() >= ani1::kMagic.size() &&
        std::equal(ani1::kMagic.begin(), ani1::kMagic.end(), head.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
        return PayloadKind::Ani1;
    }
    // HxfImage stands in for "no format found" here, as both end as Other.
    switch (ani1::otherFormatOf(head).value_or(ani1::OtherFormat::HxfImage)) {
        case ani1::OtherFormat::Png:
            return PayloadKind::Png;
        case ani1::OtherFormat::Jpeg:
            return PayloadKind::Jpeg;
        case ani1::OtherFormat::Gif:
            return PayloadKind::Gif;
        case ani1::OtherFormat::Bmp:
            return PayloadKind::Bmp;
        case ani1::OtherFormat::HxfImage:
        case ani1::OtherFormat::AnimatedCursor:
            break;
    }
    return PayloadKind::Other;
}

std::string_view describe(PayloadKind kind) {
    switch (kind) {
        case PayloadKind::Ani1:
            return "an ANI1 animation";
        case PayloadKind::Png:
            return "a PNG picture";
        case PayloadKind::Jpeg:
            return "a JPEG picture";
        case PayloadKind::Gif:
            return "a GIF picture";
        case PayloadKind::Bmp:
            return "a BMP picture";
        case PayloadKind::Other:
            break;
    }
    return "other data";
}

bool namedAni(std::string_view name) {
    return names::endsWithAsciiFolded(name, ".ani");
}

bool namedBmp(std::string_view name) {
    return names::endsWithAsciiFolded(name, ".bmp");
}

std::string describeShape(const pictures::BmpVerdict& bmp) {
    // A BMP with its top row first has a negative height, and the sign is dropped: -32 is shown as
    // 32. Widening comes before the negation because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const std::int64_t height = bmp.height < 0 ? -std::int64_t{bmp.height} : bmp.height;
    return std::to_string(bmp.width) + " × " + std::to_string(height) + ", " +
           std::to_string(bmp.depth) + " bits";
}

Ani1Verdict judgeAni1(const ani1::ByteSource& data) {
    const ani1::Ani1Contents contents = ani1::inspectAni1(data);
    if (contents.passed()) {
        return {true, {}};
    }
    const auto& count = contents.header.frameCount;
    // Only the first failed check is reported, so the order of the checks decides the message.
    // passed() being false must mean that one of them failed, as the result is used without a
    // test.
    const auto failed = std::find_if(contents.checks.begin(), contents.checks.end(),
                                     [](const ani1::Ani1Check& check) { return !check.passed; });
    // A header that is right but frames that do not match its count: say how many are whole.
    if (failed->name == "length" && count) {
        std::string found =
            ani1::groupedNumber(contents.completeFrames) +
            (contents.completeFrames == 1 ? " whole frame of " : " whole frames of ") +
            ani1::groupedNumber(*count);
        if (contents.cutRecordBytes > 0) {
            found += ", then " + ani1::groupedNumber(contents.cutRecordBytes) +
                     " bytes of a frame cut short";
        }
        return {false, std::move(found)};
    }
    return {false, failed->name + " " + failed->found + ", not " + failed->expected};
}

bool holdsAni1Frames(std::uint64_t length) {
    // The first test demands more than a bare header and also keeps the unsigned subtraction from
    // wrapping. A header and one or more whole records pass; one byte more does not.
    return length > ani1::kHeaderSize && (length - ani1::kHeaderSize) % ani1::kFrameRecordSize == 0;
}

// Describes data that is ANI1 in all but its magic. The length is tested first because it is cheap
// and rules data out before it is inspected. An intact magic gives nothing, as that case belongs
// to judgeAni1.
std::optional<std::string> damagedAni1Magic(const ani1::ByteSource& data) {
    if (!holdsAni1Frames(data.size())) {
        return std::nullopt;
    }
    const ani1::Ani1Contents contents = ani1::inspectAni1(data);
    if (contents.header.magic == ani1::kMagic) {
        return std::nullopt;
    }
    // The checks of the frame headers: each field of every frame.
    const bool framesRight = std::all_of(
        contents.checks.begin(), contents.checks.end(),
        [](const ani1::Ani1Check& c) { return !c.name.starts_with("frame ") || c.passed; });
    if (!framesRight) {
        return std::nullopt;
    }
    const auto magic = std::find_if(contents.checks.begin(), contents.checks.end(),
                                    [](const ani1::Ani1Check& c) { return c.name == "magic"; });
    return "damaged magic " + magic->found + ", not " + magic->expected + ", before " +
           ani1::groupedNumber(contents.completeFrames) +
           (contents.completeFrames == 1 ? " whole ANI1 frame" : " whole ANI1 frames");
}

void FileRangeSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // `offset` counts from the start of the range, not of the file.
    const auto at = m_offset + static_cast<std::int64_t>(offset);
    // The caller gets the whole span or an exception, never a part of it.
    if (m_file.readAt(out.data(), out.size(), at) < out.size()) {
        throw sys::Error(EIO, "read", m_file.path());  // the image shrank since it was opened
    }
}

}  // namespace hxf
