// What a walk over folders does the same on every system: it knows a folder by its identity.
#include "FolderListing.h"

#include "FileStatus.h"

namespace sys {

bool VisitedFolders::enter(const std::string& folder) {
    const auto status = statusOf(folder);
    if (!status) {
        return true;  // listing it will fail and say why
    }
    return m_entered.insert(status->id).second;
}

}  // namespace sys
