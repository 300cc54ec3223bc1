// reelforge --info: the header fields of an ANI1 file and its checks, as lines or as JSON.
#pragma once

#include <ostream>
#include <string>

namespace reelforge {

// Returns 0 when every check passes, 1 when one fails or the file cannot be read. A frame
// count of 0 fails the length check: such a file holds no animation. A file of a format
// taken for an animation (an HXF image, a picture, a Windows animated cursor) gets one line
// that names its format, and what shows it instead, in place of the fields; returns 1.
int showInfo(const std::string& path, bool json, std::ostream& out);

}  // namespace reelforge
