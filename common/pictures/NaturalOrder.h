// File names in the order people number them: "f_2" before "f_10".
#pragma once

#include <string_view>

namespace pictures {

// Runs of digits compare by their value, everything else byte by byte. Names that differ only
// in leading zeros ("f_02", "f_2") keep a fixed order: fewer zeros first, then the bytes.
bool naturalLess(std::string_view a, std::string_view b);

}  // namespace pictures
