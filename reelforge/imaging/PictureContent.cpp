// Qt's readers decide, as they do for the pictures --fit converts.
#include "FolderPictures.h"
#include "PictureFile.h"

namespace reelforge {

std::optional<pictures::PictureError> whyLeftOut(const std::string& path) {
    try {
        PictureFile file(path);
        // A format told by no signature is a picture only if it reads as one.
        if (!file.hasSignature()) {
            file.next();
        }
        return std::nullopt;
    } catch (const pictures::PictureError& error) {
        // A file that cannot be read may be a picture: it fails the run, with its reason.
        if (error.kind() == pictures::PictureError::Kind::Unreadable) {
            return std::nullopt;
        }
        return error;
    }
}

}  // namespace reelforge
