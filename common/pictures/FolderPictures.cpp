/*
 * Lists a folder without its hidden items and parts it into pictures to use and items left out,
 * each of these with its reason. Sorting comes before the checks, so the reports and the result
 * both follow file-manager order.
 */
#include "pictures/FolderPictures.h"

#include "pictures/FolderOrder.h"
#include "sys/FolderListing.h"

namespace pictures {

std::vector<std::string> picturesInFolder(const std::string& folder,
                                          const LeftOutHandler& onLeftOut) {
    std::vector<sys::FolderItem> items;
    sys::listFolder(folder, sys::HiddenItems::Skip,
                    [&items](sys::FolderItem&& item) { items.push_back(std::move(item)); });
    // Kept in step with items, so that a position from fileManagerOrder is valid in both.
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const sys::FolderItem& item : items) {
        names.push_back(item.name);
    }
    // '/', which the system layer takes too: ExtractCommand finds each name after it.
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    std::vector<std::string> found;
    for (const std::size_t index : fileManagerOrder(names)) {
        const sys::FolderItem& item = items[index];
        const std::string path = prefix + item.name;
        std::optional<PictureError> why;
        // Folders and special files are turned away here, so whyLeftOut is asked about regular
        // files only.
        if (!item.isRegular) {
            why.emplace(PictureError::Kind::NotAPicture,
                        item.isFolder ? "a folder, not a picture" : "not a regular file");
        } else {
            why = whyLeftOut(path);
        }
        if (!why) {
            found.push_back(path);
        } else if (onLeftOut) {
            onLeftOut(path, *why);
        }
    }
    return found;
}

}  // namespace pictures
