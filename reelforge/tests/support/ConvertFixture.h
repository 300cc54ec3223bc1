// The plain conversion run through the program's own entry, in a temporary folder of its
// own: what the conversion's tests on every system and on Linux alone share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Ani1.h"
#include "BmpFixture.h"
#include "Program.h"
#include "TestFiles.h"

namespace reelforge::test {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes kOldContent{'k', 'e', 'e', 'p', ' ', 'm', 'e'};

// The frame record a picture must become, worked out here pixel by pixel.
inline Bytes expectedRecord(const TestPicture& picture) {
    Bytes record{0x40, 0x01, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00,
                 0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00};
    for (const Rgb& c : picture.pixels) {
        const std::uint16_t word = pixelWord(c.red, c.green, c.blue);
        record.push_back(static_cast<std::uint8_t>(word & 0xFF));
        record.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return record;
}

inline Bytes recordAt(const Bytes& file, std::size_t frame) {
    const auto start =
        file.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + frame * kFrameRecordSize);
    return Bytes(start, start + kFrameRecordSize);
}

inline std::uint32_t frameCountOf(const Bytes& file) {
    return std::uint32_t{file[20]} | std::uint32_t{file[21]} << 8 | std::uint32_t{file[22]} << 16 |
           std::uint32_t{file[23]} << 24;
}

class ConvertFixture : public testing::Test {
protected:
    // A 320 × 240 bitmap of its own pattern.
    std::string bitmap(const std::string& name, int seed) {
        m_pictures[name] = patternPicture(320, 240, seed);
        return write(name, bmp24(m_pictures[name]));
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        writeBytes(m_dir.file(name), bytes);
        return m_dir.file(name);
    }

    int run(const std::vector<std::string>& arguments) { return runProgram(arguments, m_out); }

    std::string out() const { return m_dir.file("out.ani"); }

    TempDir m_dir;
    std::ostringstream m_out;
    std::map<std::string, TestPicture> m_pictures;
};

}  // namespace reelforge::test
