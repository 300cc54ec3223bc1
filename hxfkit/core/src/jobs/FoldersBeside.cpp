#include "FoldersBeside.h"

#include <limits>
#include <vector>

#include "FolderListing.h"
#include "sys/FileStatus.h"
#include "sys/PathSyntax.h"

namespace hxf {

namespace {

// Calls `onFile` with the status of each regular file below `folder` (ending with the
// separator) that a repack would reach.
void forEachFileBelow(const std::string& folder, sys::VisitedFolders& visited,
                      const std::function<bool()>& stopRequested,
                      const std::function<void(const sys::FileStatus&)>& onFile) {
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
            forEachFileBelow(path + sys::pathSeparator(), visited, stopRequested, onFile);
        } else if (const auto status = item.isRegular ? sys::statusOf(path) : std::nullopt) {
            onFile(*status);
        }
    }
}

}  // namespace

FoldersBeside weighFoldersBeside(const std::string& packed, const std::string& unpacked,
                                 const std::function<bool()>& stopRequested) {
    FoldersBeside beside;
    std::int64_t newest = std::numeric_limits<std::int64_t>::min();
    sys::VisitedFolders packedVisited;
    forEachFileBelow(packed + sys::pathSeparator(), packedVisited, stopRequested,
                     [&](const sys::FileStatus& file) {
                         ++beside.packedFiles;
                         newest = std::max(newest, file.modified);
                     });
    sys::VisitedFolders unpackedVisited;
    forEachFileBelow(unpacked + sys::pathSeparator(), unpackedVisited, stopRequested,
                     [&](const sys::FileStatus& file) {
                         if (file.modified > newest) {
                             ++beside.newerUnpacked;
                         }
                     });
    return beside;
}

}  // namespace hxf
