// The picture formats this build reads, as the lines about inputs list them.
#pragma once

#include <set>
#include <string>

namespace pictures {

// Each format the platform's decoders read here, by its usual name: the form's part.
std::set<std::string> readableFormatNames();

// Each format once by its usual name, in alphabetical order: "BMP, CUR, GIF, ... and XPM".
// The set depends on what the platform's decoders read here (Qt's image format plugins).
std::string readableFormats();

}  // namespace pictures
