// Writes an ANI1 file front to back: the `ANI1 header` once, then one `frame record` per
// frame, each handed to the sink in one write.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Ani1Layout.h"
#include "FramePixels.h"

namespace ani1 {

// Where the bytes go, in the order they are written.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes all of `bytes`, or throws.
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
};

std::array<std::uint8_t, kHeaderSize> ani1Header(std::uint32_t frameCount);

// Fills `record` with the `frame header` and the `pixel word`s of the frame.
void packFrameRecord(const FramePixels& frame, std::span<std::uint8_t, kFrameRecordSize> record);

class Ani1Writer {
public:
    explicit Ani1Writer(ByteSink& sink);

    void writeHeader(std::uint32_t frameCount);
    void writeFrame(const FramePixels& frame);
    // A frame already made into `pixel word`s, row 0 first.
    void writeFrame(std::span<const std::uint16_t, kPixelCount> words);

private:
    ByteSink& m_sink;
    std::vector<std::uint8_t> m_record;
};

}  // namespace ani1
