/*
 * Puts names into file-manager order by moving them, position by position, into a second vector
 * that replaces the first.
 */
#include "FolderOrder.h"

namespace pictures {

void sortAsFileManager(std::vector<std::string>& names) {
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const std::size_t index : fileManagerOrder(names)) {
        sorted.push_back(std::move(names[index]));
    }
    names = std::move(sorted);
}

}  // namespace pictures
