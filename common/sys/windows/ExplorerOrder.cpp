#include "ExplorerOrder.h"

#include <algorithm>
#include <numeric>

#include "Win32.h"
// After windows.h, which it needs.
#include <shlwapi.h>

namespace sys::win {

std::vector<std::size_t> explorerOrder(const std::vector<std::string>& names) {
    // Each name converted once, rather than twice for every comparison.
    std::vector<std::wstring> wideNames;
    wideNames.reserve(names.size());
    for (const std::string& name : names) {
        wideNames.push_back(wide(name));
    }
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int byName = ::StrCmpLogicalW(wideNames[a].c_str(), wideNames[b].c_str());
            byName != 0) {
            return byName < 0;
        }
        return names[a] < names[b];
    });
    return order;
}

}  // namespace sys::win
