// The plain conversion: check the output, create it, write the `ANI1 header`, then load, check
// and convert the bitmaps one by one, stopping at the first that fails.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace reelforge {

// Writes `bitmaps` (320 × 240 BMP files) as the frames of the animation `output`; a failure is
// told in one line on `out` and leaves `output` as it was. Returns the exit status
// (ExitStatus.h); throws EInOutError for a file or console operation that failed.
// `isOption` tells the program's own options: a bitmap that fails to load, named as one and
// with no file of that name, gets one more line saying that options come before OUT.ani.
int convertBitmaps(const std::string& output, const std::vector<std::string>& bitmaps,
                   std::ostream& out, const std::function<bool(std::string_view)>& isOption = {});

}  // namespace reelforge
