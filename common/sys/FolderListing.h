// The items of one folder, in the system's order, and the set of folders a walk has entered,
// so that links never make it walk a folder twice.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>

#include "Error.h"
#include "FileStatus.h"

namespace sys {

struct FolderItem {
    std::string name;
    bool isFolder = false;   // a folder, or a link to one
    bool isRegular = false;  // a regular file, or a link to one
    // Marked hidden or system (Windows' attributes), which Explorer does not show by default;
    // never on POSIX, where the hidden names are those beginning with '.'.
    bool isHidden = false;
};

enum class HiddenItems { Skip, Keep };

// Calls `onItem` with each item of `folder` but "." and "..", in the system's order; with
// HiddenItems::Skip, also without the names that begin with '.'. A link counts as what it
// points to. Throws Error when the folder cannot be read.
void listFolder(const std::string& folder, HiddenItems hidden,
                const std::function<void(FolderItem&& item)>& onItem);

// The real folders a walk has entered.
class VisitedFolders {
public:
    // False when `folder` is one already entered (reached again through a link).
    bool enter(const std::string& folder);

private:
    std::unordered_set<FileId, FileIdHash> m_entered;
};

}  // namespace sys
