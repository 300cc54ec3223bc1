// Names as status lines show them: control bytes would move the cursor or end the line, so
// each of them (and a backslash) shows as an escape; everything else, UTF-8 included, as is.
#pragma once

#include <string>
#include <string_view>

namespace reelforge {

std::string printableName(std::string_view name);

}  // namespace reelforge
