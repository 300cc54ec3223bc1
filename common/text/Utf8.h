// The one check of UTF-8: well-formed sequences only (no stray continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF), as the escapers and the name rules need it.
#pragma once

#include <cstddef>
#include <string_view>

namespace utf8 {

// The length of the well-formed sequence that starts at `at` (1 for an ASCII byte), or 0
// when none does.
std::size_t sequenceLength(std::string_view text, std::size_t at);

// Whether all of `text` is well-formed UTF-8.
bool isValid(std::string_view text);

}  // namespace utf8
