// Which file below a packed folder a stored name came from. Repack stores a relative path
// that is UTF-8 in GBK and any other path byte for byte, each '/' as '\', so one stored
// name can come from a few paths (中 in UTF-8 and the bytes d6 d0 both store d6 d0).
#pragma once

#include <string>
#include <string_view>

namespace hxf {

// The path of a file below `root` (ending with '/') that stores as `stored`, other than
// `other`: the file packed under that name earlier. Paths whose separators are all '/'
// are tried first. When no such file is there (any more), the path the name unpacks to.
std::string fileStoredAs(const std::string& root, std::string_view stored,
                         const std::string& other);

}  // namespace hxf
