// The system's image codecs decide, as they do for an existing output: a file is a picture
// when a codec reads its first bytes as one.
#include <cstdint>
#include <vector>

#include "pictures/FolderPictures.h"
#include "pictures/PictureFormat.h"
#include "sys/File.h"

namespace pictures {

namespace {

// Every codec tells its format from far fewer bytes.
constexpr std::size_t kStartSize = std::size_t{64} << 10;

}  // namespace

std::optional<PictureError> whyLeftOut(const std::string& path) {
    std::vector<std::uint8_t> start(kStartSize);
    try {
        const sys::File file = sys::File::openRead(path, sys::Input::RegularOnly);
        start.resize(file.readAt(start.data(), start.size(), 0));
    } catch (const sys::Error&) {
        return std::nullopt;
    }
    if (!pictures::pictureFormatOf(start).empty()) {
        return std::nullopt;
    }
    return PictureError(PictureError::Kind::NotAPicture, "not a picture");
}

}  // namespace pictures
