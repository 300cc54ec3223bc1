// The pictures of a folder that reelforge --fit of the folder would take, for the modes that
// must not leave foreign pictures beside the frames they write.
#pragma once

#include <string>
#include <vector>

namespace reelforge {

// The paths of the files in `folder` that --fit takes as pictures, in natural order of their
// names: each build asks its own picture readers. Throws sys::Error when the folder cannot
// be listed.
std::vector<std::string> picturesInFolder(const std::string& folder);

}  // namespace reelforge
