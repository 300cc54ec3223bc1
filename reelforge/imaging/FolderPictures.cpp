// Qt's readers decide, as they do for --fit itself.
#include "FolderPictures.h"

#include "FitCommand.h"

namespace reelforge {

std::vector<std::string> picturesInFolder(const std::string& folder) {
    return expandInputs({folder});
}

}  // namespace reelforge
