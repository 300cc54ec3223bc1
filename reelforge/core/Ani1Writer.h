// Writes an ANI1 file front to back: the `ANI1 header` once, then one `frame record` per
// picture, each handed to the file in one write.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Ani1.h"
#include "Picture.h"
#include "SaveFile.h"

namespace reelforge {

std::array<std::uint8_t, kHeaderSize> ani1Header(std::uint32_t frameCount);

// Fills `record` with the `frame header` and the `pixel word`s of a 320 × 240 picture.
void packFrameRecord(const Picture& picture, std::span<std::uint8_t, kFrameRecordSize> record);

class Ani1Writer {
public:
    explicit Ani1Writer(SaveFile& file);

    void writeHeader(std::uint32_t frameCount);
    // The picture must be 320 × 240.
    void writeFrame(const Picture& picture);
    // A frame already made into `pixel word`s, row 0 first.
    void writeFrame(std::span<const std::uint16_t, kPixelCount> words);

private:
    SaveFile& m_file;
    std::vector<std::uint8_t> m_record;
};

}  // namespace reelforge
