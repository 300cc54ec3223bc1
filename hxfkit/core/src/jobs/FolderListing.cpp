/*
 * Reads one folder into a list, sorts such lists by stored name, and adds up file sizes over a
 * whole tree. The size walk goes depth first, sharing one set of visited folders and one running
 * total across its recursion.
 */
#include "FolderListing.h"

#include <algorithm>

#include "hxf/names/EntryName.h"
#include "sys/FileStatus.h"
#include "sys/PathSyntax.h"

namespace hxf {

namespace {

void addBytesBelow(const std::string& folder, sys::VisitedFolders& visited, std::int64_t& total) {
    // A folder reached again, for instance through a link, adds nothing, which also ends cycles.
    if (!visited.enter(folder)) {
        return;
    }
    std::vector<ListedItem> items;
    try {
        listFolder(folder, items);
    } catch (const sys::Error&) {
        return;  // only an estimate for progress: packing says why it cannot read the folder
    }
    for (const ListedItem& item : items) {
        const std::string path = folder + item.name;
        if (item.isFolder) {
            addBytesBelow(path + sys::pathSeparator(), visited, total);
        } else if (const auto status = item.isRegular ? sys::statusOf(path) : std::nullopt) {
            total += status->size;
        }
    }
}

}  // namespace

void listFolder(const std::string& folder, std::vector<ListedItem>& items,
                const std::function<void(const std::string& name)>& onFile) {
    sys::listFolder(folder, sys::HiddenItems::Skip, [&](sys::FolderItem&& item) {
        if (!item.isFolder && onFile) {
            onFile(item.name);
        }
        // The key is taken before the name is moved into the item. A name that cannot be encoded
        // serves as its own key, so it still gets a place in the order.
        std::string key = encodeEntryName(item.name).value_or(item.name);
        items.push_back({std::move(item.name), item.isFolder, item.isRegular, std::move(key)});
    });
}

void sortListing(std::vector<ListedItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const ListedItem& a, const ListedItem& b) {
        return NameLess(a.key, b.key);
    });
}

std::int64_t bytesBelow(const std::string& folder) {
    sys::VisitedFolders visited;
    std::int64_t total = 0;
    addBytesBelow(folder, visited, total);
    return total;
}

}  // namespace hxf
