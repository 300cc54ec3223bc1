// The modes that read or draw pictures of every kind, or show a window: their runners, kept
// apart from the mode table so that a build without Qt can say they are missing.
#pragma once

#include <ostream>
#include <string>

#include "Options.h"

namespace reelforge {

int runExtract(const Options& options, std::ostream& out);
int runSheet(const Options& options, std::ostream& out);
int runPlay(const Options& options, std::ostream& out);
int runFit(const Options& options, std::ostream& out);

// What --help says about these modes after the options, one paragraph.
std::string pictureModesNote();

}  // namespace reelforge
