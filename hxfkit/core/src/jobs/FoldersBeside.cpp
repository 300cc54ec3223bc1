#include "FoldersBeside.h"

#include <algorithm>
#include <vector>

#include "FolderListing.h"
#include "sys/FileStatus.h"
#include "sys/PathSyntax.h"

namespace hxf {

namespace {

void addFilesBelow(const std::string& folder, std::int64_t after,
                   const std::function<bool()>& stopRequested, sys::VisitedFolders& visited,
                   FilesBelow& files) {
    if (!visited.enter(folder)) {
        return;
    }
    std::vector<ListedItem> items;
    try {
        listFolder(folder, items);
    } catch (const sys::Error&) {
        return;  // packing says why it cannot read it
    }
    for (const ListedItem& item : items) {
        if (stopRequested()) {
            return;
        }
        const std::string path = folder + item.name;
        if (item.isFolder) {
            addFilesBelow(path + sys::pathSeparator(), after, stopRequested, visited, files);
        } else if (const auto status = item.isRegular ? sys::statusOf(path) : std::nullopt) {
            if (status->modified > after) {
                ++files.newer;
                files.newest = std::max(files.newest, status->modified);
            }
        }
    }
}

}  // namespace

FilesBelow filesBelow(const std::string& folder, std::int64_t after,
                      const std::function<bool()>& stopRequested) {
    FilesBelow files;
    sys::VisitedFolders visited;
    addFilesBelow(folder + sys::pathSeparator(), after, stopRequested, visited, files);
    return files;
}

}  // namespace hxf
