/*
 * Opens a file's decoder on first need and hands its frames out one by one. Each public call runs
 * the steps it depends on: next() calls frameCount(), which calls format(), then judges wholeness
 * and size, counts the frames and reads the orientation. Results are kept in the members, so later
 * calls return at once. System errors from these steps leave as PictureError of kind Unreadable,
 * while a PictureError thrown on the way passes through unchanged.
 */
#include "pictures/PictureReader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "names/AsciiCase.h"
#include "pictures/ByteSource.h"
#include "pictures/FrameCounts.h"
#include "pictures/FrameDecoder.h"
#include "pictures/Orientation.h"
#include "pictures/Resample.h"
#include "pictures/Signature.h"
#include "pictures/VideoSignature.h"
#include "pictures/Whole.h"

namespace pictures {

namespace {

// Marked as never returning, so that callers may end in a catch block without a value to return.
[[noreturn]] void unreadable(const sys::Error& error) {
    throw PictureError(PictureError::Kind::Unreadable, sys::plainReasonOf(error));
}

}  // namespace

struct PictureReader::Decoder {
    std::optional<CheckedFormat> signature;
    std::unique_ptr<FrameDecoder> frames;
    // Read on the file's bytes once it is known whole; every frame is turned by it.
    Orientation orientation = Orientation::TopLeft;
};

PictureReader::PictureReader(sys::File& file) : m_file(file) {}

// Defined here, where Decoder is complete: the unique_ptr in the header could not delete it from
// the forward declaration alone.
PictureReader::~PictureReader() = default;

const std::string& PictureReader::format() {
    if (m_decoder) {
        return m_format;
    }
    std::array<std::uint8_t, kSignatureSize> head{};
    std::size_t size = 0;
    try {
        size = m_file.readAt(head.data(), head.size(), 0);
    } catch (const sys::Error& error) {
        unreadable(error);
    }
    const std::span<const std::uint8_t> start = std::span(head).first(size);
    if (size == 0) {
        throw PictureError(PictureError::Kind::NotAPicture, "an empty file, not a picture");
    }
    auto decoder = std::make_unique<Decoder>();
    decoder->signature = signatureFormat(start);
    try {
        // The decoder is opened even when no signature was found, because its own guess at the
        // format is asked for below.
        decoder->frames = FrameDecoder::open(m_file, decoder->signature);
    } catch (const sys::Error& error) {
        unreadable(error);
    }
    if (decoder->signature) {
        // A signature outranks everything else. Without one, the video test comes before the
        // decoder's guess, so a video is reported as such and is never taken for a loosely
        // recognised picture.
        m_format = formatName(*decoder->signature);
    } else if (looksLikeVideo(start)) {
        throw PictureError(PictureError::Kind::Video, "a video, not a picture");
    } else {
        m_format = names::asciiUppered(decoder->frames->unsignedFormat());
        if (m_format.empty()) {
            throw PictureError(PictureError::Kind::NotAPicture, "not a picture");
        }
    }
    // Stored only once the format is settled: a call that threw leaves m_decoder null, and the
    // next call starts afresh instead of returning a half-made result.
    m_decoder = std::move(decoder);
    return m_format;
}

bool PictureReader::hasSignature() {
    format();
    return m_decoder->signature.has_value();
}

void PictureReader::checkWhole() {
    if (!m_decoder->signature) {
        return;  // no cut check: taken as the decoder reads it
    }
    Wholeness verdict;
    try {
        verdict = wholenessOf(*m_decoder->signature, FileBytes(m_file));
    } catch (const sys::Error& error) {
        unreadable(error);
    }
    if (!verdict.whole) {
        throw PictureError(PictureError::Kind::Damaged, verdict.reason);
    }
}

void PictureReader::checkSize() {
    const std::optional<PictureSize> size = m_decoder->frames->size();
    // A decoder that cannot tell the size beforehand is not held to the limits here.
    if (!size) {
        return;
    }
    const std::string sizeText = "a " + m_format + " of " + std::to_string(size->width) + " × " +
                                 std::to_string(size->height) + " pixels";
    constexpr auto kLongestSide = static_cast<std::uint64_t>(kLargestResampledSide);
    // Each side is held to its limit before the two are multiplied. The area limit is inclusive:
    // 8192 × 8192 is exactly 64 << 20 and passes, 8192 × 8193 does not.
    if (size->width > kLongestSide || size->height > kLongestSide) {
        throw PictureError(PictureError::Kind::TooLarge,
                           sizeText + " is wider or taller than --fit reads (" +
                               std::to_string(kLongestSide) + " pixels a side)");
    }
    if (size->width * size->height > kMostPixels) {
        throw PictureError(PictureError::Kind::TooLarge, sizeText + " is more than --fit reads (" +
                                                             std::to_string(kMostPixels >> 20) +
                                                             " Mpixel)");
    }
}

std::uint32_t PictureReader::framesRead() {
    const FileBytes bytes(m_file);
    if (!m_decoder->signature) {
        return m_format == "MNG" ? mngFrameCount(bytes) : 1;
    }
    switch (*m_decoder->signature) {
        // An animated PNG of 10 frames gives 1 frame read and 9 not read.
        case CheckedFormat::Png:
            // The decoder gives the still picture alone.
            m_framesNotRead = static_cast<int>(pngFrameCount(bytes) - 1);
            return 1;
        case CheckedFormat::Tiff:
            return tiffPageCount(bytes);
        case CheckedFormat::Gif:
        case CheckedFormat::Webp:
            // A decoder's count of 0 or less becomes 1, so next() is still tried and can give the
            // reason for a failure.
            return static_cast<std::uint32_t>(std::max(m_decoder->frames->frameCount(), 1));
        case CheckedFormat::Bmp:
        case CheckedFormat::Jpeg:
        case CheckedFormat::Ico:
            break;
    }
    // An icon's images are one picture at several sizes: the first is taken.
    return 1;
}

int PictureReader::frameCount() {
    if (m_frameCount >= 0) {
        return m_frameCount;
    }
    // The order matters: format() creates the decoder the other steps dereference, and a cut file
    // is reported as damaged before its size is looked at.
    format();
    checkWhole();
    checkSize();
    try {
        // Capped while still unsigned, so the cast to int cannot turn a huge count negative.
        m_frameCount = static_cast<int>(std::min<std::uint32_t>(framesRead(), kMostFramesRead));
        if (m_decoder->signature) {
            m_decoder->orientation = exifOrientationOf(*m_decoder->signature, FileBytes(m_file));
        }
    } catch (const sys::Error& error) {
        unreadable(error);
    }
    return m_frameCount;
}

Picture PictureReader::next() {
    // Makes sure that the checks have passed and the orientation is known before any pixel is
    // decoded; after the first time it costs nothing.
    frameCount();
    try {
        return oriented(m_decoder->frames->next(m_format), m_decoder->orientation);
    } catch (const sys::Error& error) {
        unreadable(error);
    }
}

}  // namespace pictures
