// The lines about inputs of --fit that give no frame: they say why, which formats are read,
// and for a video how to make frames of it.
#pragma once

#include <string>

#include "pictures/PictureError.h"

namespace pictures {

// A named input that fails the run: "Cannot use PATH: REASON; --fit reads ...".
std::string unusableInputLine(const std::string& path, const PictureError& error);
// A file of a folder that is left out: "Leaving out PATH: REASON; --fit reads ...".
std::string leftOutLine(const std::string& path, const PictureError& error);
// A file of which only the first frame is read: its decoder gives no other.
std::string firstFrameOnlyLine(const std::string& path, const std::string& format,
                               int framesNotRead);
// A name as a line shows it: control bytes and bytes that are not UTF-8 as \xHH.
std::string shownName(const std::string& name);

}  // namespace pictures
