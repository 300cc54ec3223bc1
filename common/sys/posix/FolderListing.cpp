/*
 * Reads a folder entry by entry and hands each one to `onItem` at once, in the order the system
 * gives them. The directory entry itself tells the type, and a status lookup is made only for
 * links and unknown types.
 */
#include "../FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "../Error.h"

namespace sys {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

void listFolder(const std::string& folder, HiddenItems hidden,
                const std::function<void(FolderItem&& item)>& onItem) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        throw Error(errno, "read the folder", folder);
    }
    const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
    while (true) {
        // readdir returns null both at the end and on failure; errno, cleared before each call,
        // lets the check after the loop tell them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            break;
        }
        std::string name = entry->d_name;
        if (name == "." || name == ".." || (hidden == HiddenItems::Skip && name.front() == '.')) {
            continue;
        }
        FolderItem item{std::move(name), entry->d_type == DT_DIR, entry->d_type == DT_REG, false};
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // When the lookup fails, both flags stay false and the item is still passed on.
            if (const auto status = statusOf(prefix + item.name)) {
                item.isFolder = status->kind == FileKind::Folder;
                item.isRegular = status->kind == FileKind::Regular;
            }
        }
        onItem(std::move(item));
    }
    if (errno != 0) {
        throw Error(errno, "read the folder", folder);
    }
}

}  // namespace sys
