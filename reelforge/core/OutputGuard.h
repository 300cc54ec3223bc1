// The check made before an output is created: a user who forgets the output name
// ("reelforge a.bmp b.bmp") must not lose a.bmp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Messages.h"

namespace reelforge {

// The format ("png", "jpeg", ...) that the file at `path` reads as by its content, in any
// format this program's image library knows; empty when it reads as none, is not a regular
// file or cannot be read.
std::string pictureFormatOf(const std::string& path);

// Why writing `output` would destroy what its user cares about: it is the same file as one of
// `inputs` (same device and inode, however spelt), or an existing file that reads as a
// picture in any format this program's image library knows. Anything else, an older
// animation among them, may be replaced.
std::optional<Refusal> outputRefusal(const std::string& output,
                                     const std::vector<std::string>& inputs);

}  // namespace reelforge
