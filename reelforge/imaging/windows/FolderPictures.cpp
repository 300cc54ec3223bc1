// The system's image codecs decide, as they do for an existing output: a file is taken when
// a codec reads its first bytes as a picture, or when it cannot be read at all (it could be
// one), as --fit on Linux takes it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "FolderPictures.h"
#include "NaturalOrder.h"
#include "pictures/PictureFormat.h"
#include "sys/File.h"
#include "sys/FolderListing.h"

namespace reelforge {

namespace {

// Every codec tells its format from far fewer bytes.
constexpr std::size_t kStartSize = std::size_t{64} << 10;

bool takesFile(const std::string& path) {
    std::vector<std::uint8_t> start(kStartSize);
    try {
        const sys::File file = sys::File::openRead(path, sys::Input::RegularOnly);
        start.resize(file.readAt(start.data(), start.size(), 0));
    } catch (const sys::Error&) {
        return true;
    }
    return !sys::pictureFormatOf(start).empty();
}

}  // namespace

std::vector<std::string> picturesInFolder(const std::string& folder) {
    std::vector<std::string> names;
    sys::listFolder(folder, sys::HiddenItems::Skip, [&names](sys::FolderItem&& item) {
        if (item.isRegular) {
            names.push_back(std::move(item.name));
        }
    });
    std::sort(names.begin(), names.end(), naturalLess);
    // '/', which the system layer takes too: ExtractCommand finds each name after it.
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    std::vector<std::string> pictures;
    for (const std::string& name : names) {
        if (takesFile(prefix + name)) {
            pictures.push_back(prefix + name);
        }
    }
    return pictures;
}

}  // namespace reelforge
