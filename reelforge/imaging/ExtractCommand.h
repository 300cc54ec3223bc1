// reelforge --extract FILE.ani DIR: every whole frame as DIR/frame_0001.png, …
#pragma once

#include <ostream>
#include <string>

namespace reelforge {

// The name of frame `index` (from 0) among `frames`: at least four digits, more when needed.
std::string frameFileName(std::uint64_t index, std::uint64_t frames);

// Returns 0 when the file passed every check and every frame was written, 1 otherwise.
int extractFrames(const std::string& animationPath, const std::string& folder, std::ostream& out);

}  // namespace reelforge
