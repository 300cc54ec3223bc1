/*
 * Checks an ANI1 animation against its fixed layout and reads single frames out of it. inspectAni1
 * pulls the header and then the 16-byte header of each whole record through a ByteSource, works
 * out from the size how many records fit, and turns the results into a list of checks with
 * expected and found texts. A wrong or missing field becomes a failed check, not an exception;
 * what a source throws passes through. readFramePixels works apart from this and relies on the
 * caller to pass an index below completeFrames.
 */
#include "Ani1Reader.h"
#include "text/Escaping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace ani1 {

namespace {

// Empty unless all four bytes are there: in a 22-byte file the word at 16 is read, but the frame
// count at 20 would need 24 bytes.
std::optional<std::uint32_t> fieldAt(std::span<const std::uint8_t> header, std::size_t offset) {
    if (header.size() < offset + 4) {
        return std::nullopt;
    }
    return readLe32(header.data() + offset);
}

std::string bytesAt(std::span<const std::uint8_t> header, std::size_t offset, std::size_t size) {
    // Returning here keeps the subtraction below from wrapping when the header ends before the
    // offset.
    if (header.size() <= offset) {
        return {};
    }
    // A 27-byte file yields the first 3 bytes of the tag at 24, so a cut text can still be shown.
    const std::size_t present = std::min(size, header.size() - offset);
    return std::string(reinterpret_cast<const char*>(header.data() + offset), present);
}

Ani1Header parseHeader(std::span<const std::uint8_t> header) {
    Ani1Header parsed;
    parsed.magic = bytesAt(header, kMagicOffset, kMagic.size());
    parsed.width = fieldAt(header, kWidthOffset);
    parsed.height = fieldAt(header, kHeightOffset);
    parsed.pixelDepth = fieldAt(header, kPixelDepthOffset);
    parsed.headerWord16 = fieldAt(header, kHeaderWord16Offset);
    parsed.frameCount = fieldAt(header, kFrameCountOffset);
    parsed.tag = bytesAt(header, kTagOffset, kTag.size());
    return parsed;
}

std::string quoted(std::string_view bytes) {
    return escaping::quotedBytes(bytes, escaping::HexDigits::Upper);
}

Ani1Check textCheck(std::string name, std::string_view expected, const std::string& found,
                    std::size_t size) {
    // Length alone tells a cut text from a wrong one; both fail, but they are worded differently.
    const bool whole = found.size() == size;
    return {std::move(name), quoted(expected),
            whole
                ? quoted(found)
                : (found.empty() ? "nothing (the file ends first)" : quoted(found) + ", cut short"),
            found == expected};
}

Ani1Check numberCheck(std::string name, std::uint32_t expected,
                      std::optional<std::uint32_t> found) {
    // An empty optional never equals a number, so a field that is absent fails the check.
    return {std::move(name), std::to_string(expected),
            found ? std::to_string(*found) : "nothing (the file ends first)", found == expected};
}

std::string frameWord(std::uint64_t count) {
    return count == 1 ? " frame" : " frames";
}

// The length against the frame count: what the file holds and what is missing.
Ani1Check lengthCheck(const Ani1Contents& contents) {
    // Starts as failed, which is what the early return for an absent frame count leaves in place.
    Ani1Check check{"length", "", "", false};
    const std::uint64_t size = contents.fileSize;
    if (!contents.header.frameCount) {
        check.expected = "at least the " + std::to_string(kHeaderSize) + "-byte header";
        check.found = groupedNumber(size) + " bytes";
        return check;
    }
    const std::uint64_t count = *contents.header.frameCount;
    // Worked out in 64 bits, where even the largest 32-bit count cannot overflow. For 12 frames:
    // 32 + 12 × 153,616 = 1,843,424.
    const std::uint64_t expected = kHeaderSize + count * kFrameRecordSize;
    check.expected = groupedNumber(expected) + " bytes (" + std::to_string(kHeaderSize) + " + " +
                     groupedNumber(count) + " × " + groupedNumber(kFrameRecordSize) + ")";
    check.passed = size == expected;
    check.found = groupedNumber(size) + " bytes: " + groupedNumber(contents.completeFrames) +
                  " whole" + frameWord(contents.completeFrames);
    if (contents.cutRecordBytes > 0) {
        check.found += ", then " + groupedNumber(contents.cutRecordBytes) + " of the " +
                       groupedNumber(kFrameRecordSize) + " bytes of frame " +
                       groupedNumber(contents.completeFrames + 1);
    }
    if (contents.completeFrames < count) {
        // A record cut short counts as missing too. With 5 announced and 3 whole, this says
        // "frames 4 to 5 are missing".
        const std::uint64_t first = contents.completeFrames + 1;
        check.found += first == count ? "; frame " + groupedNumber(count) + " is missing"
                                      : "; frames " + groupedNumber(first) + " to " +
                                            groupedNumber(count) + " are missing";
    } else if (contents.completeFrames > count || contents.cutRecordBytes > 0) {
        check.found += "; more than the count announces";
    }
    return check;
}

// One field of every frame header: how many frames differ, the first of them, and how many
// of the later ones hold the first one's value.
struct FieldTally {
    std::uint64_t differing = 0;
    std::uint64_t firstFrame = 0;
    std::uint32_t firstValue = 0;
    std::uint64_t laterWithFirstValue = 0;

    // Frames must be noted in ascending order, since the first differing one is kept as
    // firstFrame. Values 7, 7 and 9 at indexes 1, 4 and 5 give differing 3, firstFrame 1 and
    // laterWithFirstValue 1.
    void note(std::uint64_t frame, std::uint32_t value, std::uint32_t expected) {
        if (value == expected) {
            return;
        }
        if (differing == 0) {
            firstFrame = frame;
            firstValue = value;
        } else if (value == firstValue) {
            ++laterWithFirstValue;
        }
        ++differing;
    }
};

// "7 in frame 2", then the later frames that differ: those with the same value ("and in 3
// more frames") apart from those with others ("and other values in 2 more frames").
std::string differingText(const FieldTally& tally) {
    // Needs at least one differing frame, or the subtraction for `others` would wrap. Frame
    // indexes count from 0, the text from 1.
    std::string text =
        std::to_string(tally.firstValue) + " in frame " + groupedNumber(tally.firstFrame + 1);
    const std::uint64_t same = tally.laterWithFirstValue;
    const std::uint64_t others = tally.differing - 1 - same;
    if (same > 0) {
        text += " and in " + groupedNumber(same) + " more" + frameWord(same);
    }
    if (others > 0) {
        text += ", and other values in " + groupedNumber(others) + " more" + frameWord(others);
    }
    return text;
}

Ani1Check frameFieldCheck(std::string name, std::uint32_t expected, const FieldTally& tally,
                          std::uint64_t frames) {
    Ani1Check check{std::move(name), std::to_string(expected) + " in every frame", "",
                    tally.differing == 0};
    // With no whole frame the tally is empty and the check passes; whether frames ought to be
    // there is left to the length check.
    if (frames == 0) {
        check.found = "no whole frame to look at";
    } else if (tally.differing == 0) {
        check.found = std::to_string(expected) + " in " +
                      (frames == 1 ? "the one frame" : "all " + groupedNumber(frames) + " frames");
    } else {
        check.found = differingText(tally);
    }
    return check;
}

}  // namespace

void MemorySource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // An empty source has no data pointer to copy from.
    if (out.empty()) {
        return;
    }
    // The range is not checked here; the caller keeps it within size(), as ByteSource asks.
    std::memcpy(out.data(), m_bytes.data() + offset, out.size());
}

// The size is taken once, at opening, and m_file must stay declared before m_size because it is
// read from there.
FileSource::FileSource(const std::string& path)
    : m_file(sys::File::openRead(path, sys::Input::RegularOnly)),
      m_size(static_cast<std::uint64_t>(m_file.size())) {}

void FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (m_file.readAt(out.data(), out.size(), static_cast<std::int64_t>(offset)) < out.size()) {
        throw sys::Error(EIO, "read", m_file.path());  // the file shrank since it was opened
    }
}

bool Ani1Contents::passed() const {
    // True for an empty list as well, so the answer means something only after inspectAni1 has
    // filled the checks.
    return std::all_of(checks.begin(), checks.end(), [](const Ani1Check& c) { return c.passed; });
}

bool Ani1Contents::framesReadable() const {
    // Only what decoding pixels depends on. A wrong tag, a wrong frame count or a cut file fails
    // its check yet leaves the whole frames readable.
    return header.magic == kMagic && header.width == kFrameWidth && header.height == kFrameHeight &&
           header.pixelDepth == kPixelDepth;
}

Ani1Contents inspectAni1(const ByteSource& source) {
    Ani1Contents contents;
    contents.fileSize = source.size();
    std::array<std::uint8_t, kHeaderSize> header{};
    // Never asks for more than the source holds; an empty source gives an empty span and a header
    // with no fields.
    const auto headerBytes = std::span(header).first(
        static_cast<std::size_t>(std::min<std::uint64_t>(contents.fileSize, kHeaderSize)));
    source.readAt(0, headerBytes);
    contents.header = parseHeader(headerBytes);
    const Ani1Header& h = contents.header;

    // Shorter files keep both counts at 0, and the subtraction cannot wrap. A 200,000-byte file
    // has a body of 199,968 bytes: 1 whole frame and 46,352 bytes of a second.
    if (contents.fileSize > kHeaderSize) {
        const std::uint64_t body = contents.fileSize - kHeaderSize;
        contents.completeFrames = body / kFrameRecordSize;
        contents.cutRecordBytes = body % kFrameRecordSize;
    }
    FieldTally widths, heights, words8, words12;
    std::array<std::uint8_t, kFrameHeaderSize> frame{};
    // Bounded by the records really present, not by the announced count, so a huge count in a
    // small file costs nothing.
    for (std::uint64_t i = 0; i < contents.completeFrames; ++i) {
        // Reads just the 16-byte frame header and steps over the pixels.
        source.readAt(kHeaderSize + i * kFrameRecordSize, frame);
        widths.note(i, readLe32(frame.data() + kFrameWidthOffset), kFrameWidth);
        heights.note(i, readLe32(frame.data() + kFrameHeightOffset), kFrameHeight);
        words8.note(i, readLe32(frame.data() + kFrameWord8Offset), kFrameWord8);
        words12.note(i, readLe32(frame.data() + kFrameWord12Offset), kFrameWord12);
    }

    const std::uint64_t frames = contents.completeFrames;
    // Built last, because lengthCheck uses the frame counts set above and the field checks need
    // full tallies.
    contents.checks = {
        textCheck("magic", kMagic, h.magic, kMagic.size()),
        numberCheck("width", kFrameWidth, h.width),
        numberCheck("height", kFrameHeight, h.height),
        numberCheck("pixel depth", kPixelDepth, h.pixelDepth),
        numberCheck("header word 16", kHeaderWord16, h.headerWord16),
        textCheck("tag", kTag, h.tag, kTag.size()),
        lengthCheck(contents),
        frameFieldCheck("frame width", kFrameWidth, widths, frames),
        frameFieldCheck("frame height", kFrameHeight, heights, frames),
        frameFieldCheck("frame word 8", kFrameWord8, words8, frames),
        frameFieldCheck("frame word 12", kFrameWord12, words12, frames),
    };
    return contents;
}

void readFramePixels(const ByteSource& source, std::uint64_t index,
                     std::span<std::uint16_t, kPixelCount> words) {
    // Skips the file header, the earlier records and this record's own header: frame 1 has its
    // pixels at 32 + 153,616 + 16 = 153,664.
    const std::uint64_t offset = kHeaderSize + index * kFrameRecordSize + kFrameHeaderSize;
    auto bytes = std::as_writable_bytes(words);
    source.readAt(offset, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    // The bytes land directly in the caller's words, which is already right on a little-endian
    // machine; others swap each word in place.
    if constexpr (std::endian::native != std::endian::little) {
        for (std::uint16_t& word : words) {
            word = static_cast<std::uint16_t>(word >> 8 | word << 8);
        }
    }
}

std::string groupedNumber(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is left. 1843424 has 7 digits, so
        // commas come before indexes 1 and 4; i > 0 keeps 153616 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

}  // namespace ani1
