// The lines about inputs of --fit that give no frame: they say why, which formats are read,
// and for a video how to make frames of it.
#pragma once

#include <string>

#include "PictureFile.h"

namespace reelforge {

// The formats Qt reads here, each once by its usual name, in alphabetical order:
// "BMP, CUR, GIF, ... and XPM". The set depends on the image format plugins installed.
std::string readableFormats();

// A named input that fails the run: "Cannot use PATH: REASON; --fit reads ...".
std::string unusableInputLine(const std::string& path, const pictures::PictureError& error);
// A file of a folder that is left out: "Leaving out PATH: REASON; --fit reads ...".
std::string leftOutLine(const std::string& path, const pictures::PictureError& error);

}  // namespace reelforge
