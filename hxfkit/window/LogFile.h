// Saving the status log as a text file.
#pragma once

#include <functional>
#include <string>

namespace hxf {

// Calls its argument with every line of a log, top first.
using LogLines = std::function<void(const std::function<void(const std::string& line)>& each)>;

// Writes every line of `log`, as shown (newest first), to `path` as UTF-8 text, each line
// ending in a line feed. The file appears whole or not at all; a link, a folder or a device
// at `path` is refused. Throws std::runtime_error naming the path and the reason.
void saveLog(const LogLines& log, const std::string& path);

}  // namespace hxf
