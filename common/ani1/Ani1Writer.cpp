#include "Ani1Writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "PixelWord.h"

namespace ani1 {

namespace {

// Packing is the writer's own share of the work on every pixel. On x86-64 the loop also gets
// an AVX2 copy, picked when the program loads on a machine that has AVX2.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void packRow(const std::uint32_t* pixels, std::uint8_t* out) {
    std::uint16_t words[kFrameWidth];
    for (std::size_t x = 0; x < kFrameWidth; ++x) {
        words[x] = pixelWord(pixels[x]);
    }
    // On a little-endian machine the words already are the file's bytes.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, words, sizeof words);
    } else {
        for (std::size_t x = 0; x < kFrameWidth; ++x) {
            writeLe16(out + x * kPixelWordSize, words[x]);
        }
    }
}

// Writes the frame header at `out` and returns where its pixel words begin.
std::uint8_t* writeFrameHeader(std::uint8_t* out) {
    writeLe32(out + kFrameWidthOffset, kFrameWidth);
    writeLe32(out + kFrameHeightOffset, kFrameHeight);
    writeLe32(out + kFrameWord8Offset, kFrameWord8);
    writeLe32(out + kFrameWord12Offset, kFrameWord12);
    return out + kFrameHeaderSize;
}

}  // namespace

std::array<std::uint8_t, kHeaderSize> ani1Header(std::uint32_t frameCount) {
    std::array<std::uint8_t, kHeaderSize> header{};
    std::copy(kMagic.begin(), kMagic.end(), header.begin() + kMagicOffset);
    writeLe32(header.data() + kWidthOffset, kFrameWidth);
    writeLe32(header.data() + kHeightOffset, kFrameHeight);
    writeLe32(header.data() + kPixelDepthOffset, kPixelDepth);
    writeLe32(header.data() + kHeaderWord16Offset, kHeaderWord16);
    writeLe32(header.data() + kFrameCountOffset, frameCount);
    std::copy(kTag.begin(), kTag.end(), header.begin() + kTagOffset);
    return header;
}

void packFrameRecord(const FramePixels& frame, std::span<std::uint8_t, kFrameRecordSize> record) {
    std::uint8_t* out = record.data();
    out = writeFrameHeader(out);
    for (std::uint32_t y = 0; y < kFrameHeight; ++y) {
        packRow(frame.row(y), out);
        out += kFrameWidth * kPixelWordSize;
    }
}

Ani1Writer::Ani1Writer(ByteSink& sink) : m_sink(sink) {}

void Ani1Writer::writeHeader(std::uint32_t frameCount) {
    const auto header = ani1Header(frameCount);
    m_sink.write(header);
}

void Ani1Writer::writeFrame(const FramePixels& frame) {
    // Allocated with the first frame and reused for every later one.
    m_record.resize(kFrameRecordSize);
    packFrameRecord(frame, std::span<std::uint8_t, kFrameRecordSize>(m_record));
    m_sink.write(m_record);
}

void Ani1Writer::writeFrame(std::span<const std::uint16_t, kPixelCount> words) {
    m_record.resize(kFrameRecordSize);
    std::uint8_t* out = m_record.data();
    out = writeFrameHeader(out);
    for (const std::uint16_t word : words) {
        writeLe16(out, word);
        out += kPixelWordSize;
    }
    m_sink.write(m_record);
}

}  // namespace ani1
