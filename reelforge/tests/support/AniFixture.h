// ANI1 files for tests: the project's own, under the names reelforge's tests use.
#pragma once

#include "Ani1Fixture.h"

namespace reelforge::test {

using common::test::animationBytes;
using common::test::filledFrame;
using common::test::FrameWords;
using common::test::patternFrame;

}  // namespace reelforge::test
