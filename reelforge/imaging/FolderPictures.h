// The pictures of a folder as reelforge --fit takes them: for --fit itself, and for the
// modes that must not leave foreign pictures beside the frames they write.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pictures/PictureError.h"

namespace reelforge {

// Told of a file of a folder that is left out, and why.
using LeftOutHandler =
    std::function<void(const std::string& path, const pictures::PictureError& why)>;

// The paths of the files in `folder` that read as pictures by their content (and of those
// that cannot be read at all, which fail later with their reason), in the order the
// platform's file manager shows them (pictures::fileManagerOrder); names beginning with '.'
// are skipped, anything else is told to `onLeftOut`. Throws sys::Error when the folder cannot
// be listed.
std::vector<std::string> picturesInFolder(const std::string& folder,
                                          const LeftOutHandler& onLeftOut = {});

// Why the regular file `path` is no picture to this build's readers, or nothing when it is
// one or cannot be read at all (it may be one). Each build has its own form: Qt's readers on
// Linux, the system's codecs on Windows.
std::optional<pictures::PictureError> whyLeftOut(const std::string& path);

}  // namespace reelforge
