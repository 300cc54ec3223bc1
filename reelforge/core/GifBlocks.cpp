#include "GifBlocks.h"

#include <algorithm>
#include <array>

namespace reelforge {

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kScreenDescriptorSize = 7;
// The image descriptor after its separator byte: left, top, width, height, flags.
constexpr std::size_t kImageDescriptorSize = 9;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kHasColourTable = 0x80;

// A bounded cursor: every step checks the bytes left before it moves.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t at() const { return m_at; }
    bool skip(std::size_t count) {
        if (count > m_bytes.size() - m_at) {
            return false;
        }
        m_at += count;
        return true;
    }
    bool byte(std::uint8_t& value) {
        if (m_at == m_bytes.size()) {
            return false;
        }
        value = m_bytes[m_at++];
        return true;
    }
    std::uint8_t peekAt(std::size_t offset) const { return m_bytes[offset]; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// A colour table's size in bytes, from the flags byte that announces it.
std::size_t colourTableSize(std::uint8_t flags) {
    return (flags & kHasColourTable) != 0 ? 3 * (std::size_t{2} << (flags & 7)) : 0;
}

// Data sub-blocks: a length byte, that many bytes, and so on until a length of 0.
bool skipSubBlocks(Cursor& cursor) {
    std::uint8_t length = 0;
    while (cursor.byte(length)) {
        if (length == 0) {
            return true;
        }
        if (!cursor.skip(length)) {
            return false;
        }
    }
    return false;
}

GifWalk stopped(const Cursor& cursor, std::size_t images, std::string fault) {
    return GifWalk{false, cursor.at(), images, std::move(fault)};
}

}  // namespace

bool hasGifSignature(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 4> kStart{'G', 'I', 'F', '8'};
    return bytes.size() >= kHeaderSize && std::equal(kStart.begin(), kStart.end(), bytes.begin()) &&
           (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a';
}

GifWalk walkGif(std::span<const std::uint8_t> bytes) {
    Cursor cursor(bytes);
    if (!hasGifSignature(bytes)) {
        return stopped(cursor, 0, "does not begin with GIF87a or GIF89a");
    }
    const std::string cut = "ends before its trailer";
    if (!cursor.skip(kHeaderSize + kScreenDescriptorSize)) {
        return stopped(cursor, 0, cut);
    }
    if (!cursor.skip(colourTableSize(cursor.peekAt(kHeaderSize + 4)))) {
        return stopped(cursor, 0, cut);
    }
    std::size_t images = 0;
    std::uint8_t block = 0;
    while (cursor.byte(block)) {
        if (block == kTrailer) {
            return GifWalk{true, cursor.at(), images, {}};
        }
        if (block == kExtension) {
            // The label byte, then the extension's sub-blocks.
            if (!cursor.skip(1) || !skipSubBlocks(cursor)) {
                return stopped(cursor, images, cut);
            }
        } else if (block == kImage) {
            const std::size_t descriptor = cursor.at();
            // The descriptor, its colour table, the LZW code size byte, the data sub-blocks.
            if (!cursor.skip(kImageDescriptorSize) ||
                !cursor.skip(colourTableSize(cursor.peekAt(descriptor + 8))) || !cursor.skip(1) ||
                !skipSubBlocks(cursor)) {
                return stopped(cursor, images, cut);
            }
            ++images;
        } else {
            return stopped(
                cursor, images,
                "has a block of unknown kind at byte " + std::to_string(cursor.at() - 1));
        }
    }
    return stopped(cursor, images, cut);
}

}  // namespace reelforge
