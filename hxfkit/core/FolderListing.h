// One folder of a tree being packed: its items in the order the image stores them, and
// the set of folders a walk has entered, so that links never make it pack a folder twice.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace hxf {

struct ListedItem {
    std::string name;
    bool isFolder = false;
    bool isRegular = false;  // a regular file, or a link to one
    std::string key;         // the name as the image stores it, for NameLess
};

// The items of `folder` (ending with '/') whose names do not begin with '.', in the
// system's order; `onFile` is called with each name that is not a folder as it is found.
// Returns 0, or the system's error when the folder cannot be read.
int listFolder(const std::string& folder, std::vector<ListedItem>& items,
               const std::function<void(const std::string& name)>& onFile = {});

// Puts a listing in NameLess order of the stored names; equal names keep their order.
void sortListing(std::vector<ListedItem>& items);

// The real folders a walk has entered, by device and inode.
class VisitedFolders {
public:
    // False when `folder` is one already entered (reached again through a link).
    bool enter(const std::string& folder);

private:
    struct Hash {
        std::size_t operator()(const std::pair<dev_t, ino_t>& id) const {
            return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.first) *
                                                  0x9E3779B97F4A7C15u ^
                                              static_cast<std::uint64_t>(id.second));
        }
    };
    std::unordered_set<std::pair<dev_t, ino_t>, Hash> m_entered;
};

// The bytes of the regular files below `folder` (ending with '/') that a walk would reach,
// each real folder counted once.
std::int64_t bytesBelow(const std::string& folder);

}  // namespace hxf
