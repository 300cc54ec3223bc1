// reelforge --fit OUT.ani INPUT...: frames from any picture Qt reads (BMP, PNG, JPEG, GIF),
// every frame of an animated GIF, and the pictures of a folder in the order the file manager
// shows them.
#pragma once

#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "Ani1.h"
#include "FitFrame.h"
#include "FolderPictures.h"
#include "PictureFile.h"

namespace reelforge {

// Pictures decoded ahead of the writer, whatever the number of processors: a photo of
// 4000 × 3000 takes 48 MB while it is decoded.
inline constexpr std::size_t kPicturesDecodedAhead = 2;

struct FitOptions {
    FitMode mode = FitMode::Fit;
    bool dither = false;
};

// The files the inputs stand for: a folder becomes its pictures (picturesInFolder), an input
// that is no folder stands for itself. Throws EInOutError when a folder cannot be listed.
std::vector<std::string> expandInputs(const std::vector<std::string>& inputs,
                                      const LeftOutHandler& onLeftOut = {});

// Returns 0 when OUT.ani was written, 1 otherwise. The output is written whole or not at all,
// never over an input or a picture; once it is in place, a line on `out` says what it holds.
// The files of a folder that are left out get a line each on `err`.
int fitPictures(const std::string& output, const std::vector<std::string>& inputs,
                const FitOptions& options, std::ostream& out, std::ostream& err = std::cerr);

}  // namespace reelforge
