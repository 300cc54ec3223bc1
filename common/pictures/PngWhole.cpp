// A PNG's chunks walked from its signature to IEND, each one's CRC checked. libpng's own
// checks differ by chunk (a wrong CRC on an ancillary chunk is a warning only); here every
// chunk is held to the same rule.
#include <algorithm>
#include <array>
#include <vector>

#include "bytes/ByteOrder.h"
#include "pictures/Whole.h"

namespace pictures {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint64_t kChunkFrame = 12;  // length, type, CRC
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;

// The CRC-32 of ISO 3309 that PNG uses, over the chunk's type and data.
class Crc32 {
public:
    void add(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) {
            // One table step per byte: the low byte of the register, mixed with the input, picks
            // the entry, and the rest moves down by 8 bits.
            m_value = table()[(m_value ^ byte) & 0xFF] ^ (m_value >> 8);
        }
    }
    // The final inversion is made on a copy, so the running register stays as it is.
    std::uint32_t value() const { return m_value ^ 0xFFFFFFFFu; }

private:
    static const std::array<std::uint32_t, 256>& table() {
        // Built once, on first use, and shared by every chunk's CRC. Each entry is the effect of 8
        // single-bit steps, lowest bit first, which is why the polynomial is in its bit-reversed
        // form.
        static const std::array<std::uint32_t, 256> kTable = [] {
            std::array<std::uint32_t, 256> entries{};
            for (std::uint32_t n = 0; n < 256; ++n) {
                std::uint32_t c = n;
                for (int k = 0; k < 8; ++k) {
                    c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                }
                entries[n] = c;
            }
            return entries;
        }();
        return kTable;
    }
    std::uint32_t m_value = 0xFFFFFFFFu;
};

bool isLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

Wholeness damaged(const std::string& what) {
    return {false, 0, "the PNG data is cut short or damaged (" + what + ")"};
}

}  // namespace

Wholeness pngWholeness(const ByteSource& bytes) {
    std::array<std::uint8_t, kSignature.size()> signature{};
    if (!bytes.readExact(0, signature) || signature != kSignature) {
        return damaged("it does not begin with the PNG signature");
    }
    // One 64 KiB buffer serves all chunks, so a chunk's stated length never decides how much
    // memory is taken.
    std::vector<std::uint8_t> piece(65536);
    std::uint64_t at = kSignature.size();
    for (;;) {
        const std::string where = " at byte " + std::to_string(at);
        std::array<std::uint8_t, 8> header{};
        // A file that stops exactly between two chunks gets a message of its own, apart from one
        // that stops inside a header.
        if (at == bytes.size()) {
            return damaged("it ends at byte " + std::to_string(at) + ", before an IEND chunk");
        }
        if (!bytes.readExact(at, header)) {
            return damaged("chunk" + where + ": its header is cut short");
        }
        const std::uint32_t length = endian::readBe32(header.data());
        const auto type = std::span(header).subspan(4);
        // Checked before the type is used as text, so the messages below only ever quote letters.
        if (!std::all_of(type.begin(), type.end(), isLetter)) {
            return damaged("chunk" + where + ": its type is not four letters");
        }
        const std::string name(type.begin(), type.end());
        if (length > kLongestChunk) {
            return damaged("chunk " + name + where + ": its length " + std::to_string(length) +
                           " is over 2,147,483,647");
        }
        // The header just read lies inside the file, so the subtraction cannot wrap, and the sum
        // is 64-bit. An empty chunk still needs 12 bytes.
        if (kChunkFrame + length > bytes.size() - at) {
            return damaged("chunk " + name + where + ": its " + std::to_string(length) +
                           " bytes of data run past the end of the file");
        }
        Crc32 crc;
        // The CRC covers type and data but not the length field, so the length is left out.
        crc.add(type);
        // Data of 100,000 bytes is read as 65,536 and then 34,464; an empty chunk skips the loop.
        for (std::uint64_t done = 0; done < length;) {
            const auto count =
                static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), length - done));
            if (!bytes.readExact(at + 8 + done, std::span(piece).first(count))) {
                return damaged("chunk " + name + where + ": the file shrank while read");
            }
            crc.add(std::span(piece).first(count));
            done += count;
        }
        std::array<std::uint8_t, 4> stored{};
        // The stored CRC follows the 8 header bytes and the data.
        if (!bytes.readExact(at + 8 + length, stored)) {
            return damaged("chunk " + name + where + ": the file shrank while read");
        }
        if (endian::readBe32(stored.data()) != crc.value()) {
            return damaged("chunk " + name + where + ": its CRC is wrong");
        }
        // The first chunk starts at byte 8; with 13 bytes of data it takes 25, so the next one
        // starts at 33.
        at += kChunkFrame + length;
        if (name == "IEND") {
            // The end given is the byte after IEND's CRC; whatever follows it is not read.
            return {true, at, {}};
        }
    }
}

}  // namespace pictures
