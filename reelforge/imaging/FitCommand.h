// reelforge --fit OUT.ani INPUT...: frames from any picture Qt reads (BMP, PNG, JPEG, GIF),
// every frame of an animated GIF, and the pictures of a folder in natural order.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FitFrame.h"
#include "PictureFile.h"

namespace reelforge {

struct FitOptions {
    FitMode mode = FitMode::Fit;
    bool dither = false;
};

// Told of a file of a folder that is left out, and why.
using LeftOutHandler = std::function<void(const std::string& path, const PictureError& why)>;

// The files the inputs stand for: a folder becomes the files in it that read as pictures by
// their content (and those that cannot be read at all, which fail later with their reason),
// in natural order of their names; names beginning with '.' are skipped, anything else is
// told to `onLeftOut`. An input that is no folder stands for itself. Throws EInOutError when
// a folder cannot be listed.
std::vector<std::string> expandInputs(const std::vector<std::string>& inputs,
                                      const LeftOutHandler& onLeftOut = {});

// Returns 0 when OUT.ani was written, 1 otherwise. The output is written whole or not at all,
// never over an input or a picture. The files of a folder that are left out get a line each
// on `errors`.
int fitPictures(const std::string& output, const std::vector<std::string>& inputs,
                const FitOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace reelforge
