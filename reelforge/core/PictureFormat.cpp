// What an existing file reads as, told by the picture seam from its first bytes.
#include <cstdint>
#include <vector>

#include "OutputGuard.h"
#include "pictures/PictureFormat.h"
#include "sys/File.h"

namespace reelforge {

namespace {
// Every codec tells its format from far fewer bytes.
constexpr std::size_t kStartSize = std::size_t{64} << 10;
}  // namespace

std::string pictureFormatOf(const std::string& path) {
    try {
        // A pipe must not hang the open; only a regular file holds a picture to lose.
        const sys::File file = sys::File::openRead(path, sys::Input::RegularOnly);
        std::vector<std::uint8_t> start(kStartSize);
        start.resize(file.readAt(start.data(), start.size(), 0));
        return pictures::pictureFormatOf(start);
    } catch (const sys::Error&) {
        return {};  // what cannot be read can hold no picture to lose
    }
}

}  // namespace reelforge
