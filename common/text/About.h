// Who made both programs and under which licence, as their --version says it.
#pragma once

namespace about {

inline constexpr const char* kCopyright = "Copyright (c) 2027 the hxfkit and reelforge authors";
inline constexpr const char* kLicence =
    "MIT License: free to use, change and share; no warranty. See the LICENSE file.";

}  // namespace about
