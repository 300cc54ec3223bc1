// Inside the system layer only: the hidden name ".NAME.XXXXXX" a new file is written under
// beside its place until it takes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sys {

// Keeps ".NAME.XXXXXX" within the 255 bytes (Linux) or UTF-16 units (Windows) a name may have.
inline constexpr std::size_t kTemporaryNameLimit = 200;
// How many fresh names a maker tries while each one is taken by another file.
inline constexpr int kTemporaryNameAttempts = 100;

// A fresh ".NAME.XXXXXX" for the file called `name` (no folder) each time: at most
// kTemporaryNameLimit bytes of the name, cut where a UTF-8 character begins, and six letters
// or digits from one well-seeded generator per thread.
std::string hiddenTemporaryName(std::string_view name);

}  // namespace sys
