/*
 * Reads folders for packing and totals the bytes below one. bytesBelow starts a fresh
 * VisitedFolders and recurses through addBytesBelow, which enters each folder before listing it
 * with listFolder. Links are followed throughout, so the device and inode pairs in that set are
 * what ends a walk through a cycle of links.
 */
#include "FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "EntryName.h"

namespace hxf {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

void addBytesBelow(const std::string& folder, VisitedFolders& visited, std::int64_t& total) {
    // For a link x/loop that points back to x, the second visit finds the same inode and stops
    // here.
    if (!visited.enter(folder)) {
        return;
    }
    std::vector<ListedItem> items;
    // An unreadable folder adds nothing and the total carries on, so the result can be lower than
    // the real size.
    if (listFolder(folder, items) != 0) {
        return;
    }
    for (const ListedItem& item : items) {
        const std::string path = folder + item.name;
        struct stat info {};
        if (item.isFolder) {
            addBytesBelow(path + "/", visited, total);
        } else if (item.isRegular && ::stat(path.c_str(), &info) == 0) {
            total += info.st_size;
        }
    }
}

}  // namespace

int listFolder(const std::string& folder, std::vector<ListedItem>& items,
               const std::function<void(const std::string& name)>& onFile) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        return errno;
    }
    while (const dirent* item = ::readdir(dir.get())) {
        std::string name = item->d_name;
        if (name.front() == '.') {
            continue;  // also "." and "..", and everything below a hidden folder
        }
        bool isFolder = item->d_type == DT_DIR;
        bool isRegular = item->d_type == DT_REG;
        // A link has to be resolved, and some file systems report no type at all. When stat fails,
        // as for a dangling link, both flags stay false and the item is still listed.
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            struct stat target {};
            if (::stat((folder + name).c_str(), &target) == 0) {
                isFolder = S_ISDIR(target.st_mode);
                isRegular = S_ISREG(target.st_mode);
            }
        }
        if (!isFolder && onFile) {
            onFile(name);
        }
        // Built before `name` is moved from; a name that cannot be encoded sorts by its raw form.
        std::string key = encodeEntryName(name).value_or(name);
        items.push_back({std::move(name), isFolder, isRegular, std::move(key)});
    }
    return 0;
}

void sortListing(std::vector<ListedItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const ListedItem& a, const ListedItem& b) {
        return NameLess(a.key, b.key);
    });
}

bool VisitedFolders::enter(const std::string& folder) {
    struct stat self {};
    if (::stat(folder.c_str(), &self) != 0) {
        return true;  // listing it will fail and say why
    }
    return m_entered.insert({self.st_dev, self.st_ino}).second;
}

std::int64_t bytesBelow(const std::string& folder) {
    VisitedFolders visited;
    std::int64_t total = 0;
    addBytesBelow(folder, visited, total);
    return total;
}

}  // namespace hxf
