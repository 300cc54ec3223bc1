#include "FolderListing.h"

#include <algorithm>

#include "hxf/names/EntryName.h"
#include "sys/FileStatus.h"
#include "sys/PathSyntax.h"

namespace hxf {

namespace {

void walkFilesBelow(const std::string& folder, sys::VisitedFolders& visited,
                    const std::function<void(const sys::FileStatus&)>& onFile,
                    const std::function<bool()>& stopRequested) {
    if (!visited.enter(folder)) {
        return;
    }
    std::vector<ListedItem> items;
    try {
        listFolder(folder, items);
    } catch (const sys::Error&) {
        return;
    }
    for (const ListedItem& item : items) {
        if (stopRequested && stopRequested()) {
            return;
        }
        const std::string path = folder + item.name;
        if (item.isFolder) {
            walkFilesBelow(path + sys::pathSeparator(), visited, onFile, stopRequested);
        } else if (const auto status = item.isRegular ? sys::statusOf(path) : std::nullopt) {
            onFile(*status);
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

void forEachFileBelow(const std::string& folder,
                      const std::function<void(const sys::FileStatus& file)>& onFile,
                      const std::function<bool()>& stopRequested) {
    sys::VisitedFolders visited;
    walkFilesBelow(folder, visited, onFile, stopRequested);
}

std::int64_t bytesBelow(const std::string& folder) {
    std::int64_t total = 0;
    forEachFileBelow(folder, [&total](const sys::FileStatus& file) { total += file.size; });
    return total;
}

FilesBelow filesBelow(const std::string& folder, std::int64_t after,
                      const std::function<bool()>& stopRequested) {
    FilesBelow files;
    forEachFileBelow(
        folder + sys::pathSeparator(),
        [&](const sys::FileStatus& file) {
            if (file.modified > after) {
                ++files.newer;
                files.newest = std::max(files.newest, file.modified);
            }
        },
        stopRequested);
    return files;
}

}  // namespace hxf
