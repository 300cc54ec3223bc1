// The order in which the platform's file manager shows a folder, so that the pictures of a
// folder become frames in the order their owner sees them: "f_2" before "f_10", capitals
// among small letters, and words in the user's language in its own order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pictures {

// The positions of `names` (UTF-8) in the order the file manager shows them: on Linux the
// collation of the system's locale with numbers compared by value and case ignored, on
// Windows Explorer's comparison of names. Names it finds equal ("a.png", "A.png") keep an
// order all the same, by their bytes. Each platform has its own form.
std::vector<std::size_t> fileManagerOrder(const std::vector<std::string>& names);

// Sorts `names` into fileManagerOrder.
void sortAsFileManager(std::vector<std::string>& names);

}  // namespace pictures
