// The reelforge program run as a child process, in a temporary folder of its own: what the
// program's tests on every system and on Linux alone share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "ChildProcess.h"
#include "TestFiles.h"

namespace reelforge::test {

const std::string kProgram = REELFORGE_BINARY;
const std::vector<std::uint8_t> kOldContent{'o', 'l', 'd'};

class ProgramFixture : public testing::Test {
protected:
    std::string bitmap(const std::string& name, int width = 320, int height = 240) {
        writeBytes(m_dir.file(name), bmp24(patternPicture(width, height)));
        return m_dir.file(name);
    }

    std::string out() const { return m_dir.file("out.ani"); }

    TempDir m_dir;
};

}  // namespace reelforge::test
