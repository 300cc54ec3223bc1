// reelforge --fit OUT.ani INPUT...: frames from any picture Qt reads (BMP, PNG, JPEG, GIF),
// every frame of an animated GIF, and the pictures of a folder in natural order.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "FitFrame.h"

namespace reelforge {

struct FitOptions {
    FitMode mode = FitMode::Fit;
    bool dither = false;
};

// The files the inputs stand for: a folder becomes the files in it that read as pictures by
// their content, in natural order of their names; anything else stands for itself.
// Throws EInOutError when a folder cannot be listed.
std::vector<std::string> expandInputs(const std::vector<std::string>& inputs);

// Returns 0 when OUT.ani was written, 1 otherwise. The output is written whole or not at all,
// never over an input or a picture.
int fitPictures(const std::string& output, const std::vector<std::string>& inputs,
                const FitOptions& options, std::ostream& out);

}  // namespace reelforge
