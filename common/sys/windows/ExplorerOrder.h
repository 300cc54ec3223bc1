// Inside the Windows forms only: Explorer's order of names, one rule for the pictures of a
// folder (pictures/windows/FolderOrder.cpp) and the files a wildcard matches.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sys::win {

// The positions of `names` (UTF-8) in Explorer's order (StrCmpLogicalW: digits by value,
// case ignored, the user's language); names it finds equal keep an order by their bytes.
std::vector<std::size_t> explorerOrder(const std::vector<std::string>& names);

}  // namespace sys::win
