// One run of reelforge: check the arguments, create the output, write the `ANI1 header`,
// then load, check and convert the bitmaps one by one, stopping at the first that fails.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Options.h"
#include "Picture.h"

namespace reelforge {

enum ExitStatus : int {
    kExitSuccess = 0,
    // A bitmap failed, or a file or console operation did.
    kExitFailure = 1,
    kExitUsage = 2,
    // Plus the signal's number: a termination signal stopped the run (Interruption.h).
    kExitStopped = 128,
};

// Loads one bitmap; the picture must stay valid until the next call. Throws on failure.
using LoadPicture = std::function<Picture(const std::string& path)>;

// `arguments` are the command-line arguments after the program name: options (Options.h),
// the output path, then the bitmaps. Lines go to `out`, each ending in a line feed. Returns the
// exit status.
int run(const std::vector<std::string>& arguments, std::ostream& out);
int run(const std::vector<std::string>& arguments, std::ostream& out, const LoadPicture& load);

// Runs a mode other than the plain conversion (--info, --extract, …) and returns its exit
// status; may throw UsageError. The program supplies it, as those modes need libraries that
// the core does not link.
using RunMode = std::function<int(const Options& options, std::ostream& out)>;
int run(const std::vector<std::string>& arguments, std::ostream& out, const LoadPicture& load,
        const RunMode& runMode);

}  // namespace reelforge
