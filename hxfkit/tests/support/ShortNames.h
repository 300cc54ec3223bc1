// The short (8.3) name by which Windows also reaches a file or folder: the tests of names
// that must not reach a folder by another spelling.
#pragma once

#include <string>

namespace hxf::test {

// The last part of `path`'s short name, or "" where the system makes none (Linux, or a
// Windows volume with short names turned off).
std::string shortNameOf(const std::string& path);

}  // namespace hxf::test
