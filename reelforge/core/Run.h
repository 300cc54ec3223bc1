// One run of reelforge: check the arguments, create the output, write the `ANI1 header`,
// then load, check and convert the bitmaps one by one, stopping at the first that fails.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Picture.h"

namespace reelforge {

enum ExitStatus : int {
    kExitSuccess = 0,
    // A bitmap failed, or a file or console operation did.
    kExitFailure = 1,
    kExitUsage = 2,
};

// Loads one bitmap; the picture must stay valid until the next call. Throws on failure.
using LoadPicture = std::function<Picture(const std::string& path)>;

// `arguments` are the command-line arguments after the program name: options (Options.h),
// the output path, then the bitmaps. Lines go to `out`, each ending in a line feed. Returns the
// exit status.
int run(const std::vector<std::string>& arguments, std::ostream& out);
int run(const std::vector<std::string>& arguments, std::ostream& out, const LoadPicture& load);

}  // namespace reelforge
