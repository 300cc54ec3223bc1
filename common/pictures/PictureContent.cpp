// The picture reader decides, as it does for the pictures --fit converts.
#include "pictures/FolderPictures.h"
#include "pictures/PictureReader.h"

namespace pictures {

std::optional<PictureError> whyLeftOut(const std::string& path) {
    try {
        sys::File file = sys::File::openRead(path, sys::Input::RegularOnly);
        PictureReader reader(file);
        // A format told by no signature is a picture only if it reads as one.
        if (!reader.hasSignature()) {
            reader.next();
        }
        return std::nullopt;
    } catch (const sys::Error&) {
        return std::nullopt;  // it may be a picture: it fails the run, with its reason
    } catch (const PictureError& error) {
        if (error.kind() == PictureError::Kind::Unreadable) {
            return std::nullopt;
        }
        return error;
    }
}

}  // namespace pictures
