// Explorer's own comparison of names: digits by value, case ignored, the user's language. The
// system layer holds it, as the wildcards of the command line are ordered by it too.
#include "pictures/FolderOrder.h"

#include "sys/windows/ExplorerOrder.h"

namespace pictures {

std::vector<std::size_t> fileManagerOrder(const std::vector<std::string>& names) {
    return sys::win::explorerOrder(names);
}

}  // namespace pictures
