// Private-use characters (U+E000-U+F8FF and the planes 15 and 16): each system's code page
// maps a different set of them, so the code page conversions refuse them both ways and both
// builds take the same names.
#pragma once

#include <string_view>

namespace sys {

// Whether the UTF-8 `text` holds a private-use character; bytes that are not UTF-8 are
// passed over (the conversion itself refuses them).
bool containsPrivateUse(std::string_view text);

}  // namespace sys
