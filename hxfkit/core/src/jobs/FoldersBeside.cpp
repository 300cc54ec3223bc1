#include "FoldersBeside.h"

#include <algorithm>

#include "FolderListing.h"
#include "sys/PathSyntax.h"

namespace hxf {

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
