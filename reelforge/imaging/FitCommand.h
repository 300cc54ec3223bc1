// reelforge --fit OUT.ani INPUT...: frames from any picture the picture seam reads, every
// frame of an animated picture, and the pictures of a folder in the order a file manager
// shows them.
#pragma once

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "pictures/FitFrames.h"

namespace reelforge {

using pictures::FitMode;
using pictures::FitOptions;

// Returns 0 when OUT.ani was written, 1 otherwise. The output is written whole or not at all,
// never over an input or a picture; once it is in place, a line on `out` says what it holds.
// The files of a folder that are left out, and the files of which only the first frame is
// read, get a line each on `err`.
int fitPictures(const std::string& output, const std::vector<std::string>& inputs,
                const FitOptions& options, std::ostream& out, std::ostream& err = std::cerr);

}  // namespace reelforge
