// The ANI1 format, kept in common/ani1 so that hxfkit can read and write boot animations too.
// reelforge is the program that makes and shows these files: it uses the format's names as
// its own.
#pragma once

#include "ani1/Ani1Layout.h"
#include "ani1/Ani1Reader.h"
#include "ani1/Ani1Writer.h"
#include "ani1/FrameLimit.h"
#include "ani1/PixelWord.h"

namespace reelforge {

using namespace ani1;

}  // namespace reelforge
