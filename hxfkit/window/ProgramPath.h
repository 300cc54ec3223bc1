// The path of the program the user started. hxfkit hands its window over to the program
// hxfkit-window with its own absolute path as argv[0], so that the window's title and the
// folder its dialogs start in stay hxfkit's.
#pragma once

#include <string>
#include <vector>

namespace hxf {

// The first of `arguments` when it is an absolute path, `executable` otherwise.
std::string programPath(const std::vector<std::string>& arguments, const std::string& executable);

}  // namespace hxf
