// reelforge --sheet FILE.ani OUT.png: every whole frame at half size in one numbered grid.
#pragma once

#include <ostream>
#include <string>

namespace reelforge {

// Returns 0 when the file passed every check and the sheet was written, 1 otherwise.
int drawSheet(const std::string& animationPath, const std::string& outPath, std::ostream& out);

}  // namespace reelforge
