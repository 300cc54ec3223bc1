// A JPEG's markers walked from its start to its end marker: each segment skipped by its
// length, the entropy-coded data after a start of scan searched for the next marker.
// Readers take a JPEG cut short with a grey end; here it is cut.
#include "pictures/ByteCursor.h"
#include "pictures/Whole.h"

namespace pictures {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kTemporary = 0x01;
constexpr std::uint8_t kFirstRestart = 0xD0;
constexpr std::uint8_t kLastRestart = 0xD7;

// Markers without a length: an 0xFF 0x00 pair is a data byte inside entropy-coded data.
bool standsAlone(std::uint8_t code) {
    return code == 0x00 || code == kTemporary || code == kStartOfImage ||
           (code >= kFirstRestart && code <= kLastRestart);
}

}  // namespace

Wholeness jpegWholeness(const ByteSource& bytes) {
    const Wholeness cut{false, 0, "the JPEG data ends before its end marker"};
    ByteCursor cursor(bytes);
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    if (!cursor.byte(first) || !cursor.byte(second)) {
        return cut;
    }
    if (first != kMarker || second != kStartOfImage) {
        return {false, 0, "the JPEG data does not begin with its start marker"};
    }
    // Bytes between segments (entropy-coded data, or stray bytes that decoders pass over)
    // are searched for the next 0xFF that begins a marker.
    while (cursor.skipPast(kMarker)) {
        const std::uint64_t at = cursor.at() - 1;
        std::uint8_t code = kMarker;
        while (code == kMarker) {  // fill bytes
            if (!cursor.byte(code)) {
                return cut;
            }
        }
        if (code == kEndOfImage) {
            return {true, cursor.at(), {}};
        }
        if (standsAlone(code)) {
            continue;
        }
        std::uint32_t length = 0;
        if (!cursor.u16(length, true)) {
            return cut;
        }
        if (length < 2) {
            return {false, 0,
                    "the JPEG data is damaged (the segment at byte " + std::to_string(at) + " is " +
                        std::to_string(length) + " bytes long)"};
        }
        if (!cursor.skip(length - 2)) {
            return cut;
        }
    }
    return cut;
}

}  // namespace pictures
