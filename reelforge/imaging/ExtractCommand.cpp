#include "ExtractCommand.h"

#include <sys/stat.h>

#include <QImage>
#include <cerrno>
#include <vector>

#include "AnimationFile.h"
#include "EInOutError.h"
#include "FrameImage.h"
#include "Messages.h"

namespace reelforge {

namespace {

void makeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) {
        return;
    }
    const int error = errno;
    struct stat info {};
    if (error == EEXIST && ::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return;
        }
        throw EInOutError(ENOTDIR, folder);
    }
    throw EInOutError(error, folder);
}

}  // namespace

std::string frameFileName(std::uint64_t index, std::uint64_t frames) {
    const std::size_t digits = std::max<std::size_t>(4, std::to_string(frames).size());
    std::string number = std::to_string(index + 1);
    number.insert(0, digits - number.size(), '0');
    return "frame_" + number + ".png";
}

int extractFrames(const std::string& animationPath, const std::string& folder, std::ostream& out) {
    return withErrorLine(out, [&] {
        const std::optional<Animation> animation = openAnimation(animationPath, out);
        if (!animation) {
            return 1;
        }
        makeFolder(folder);
        const std::uint64_t frames = animation->contents.completeFrames;
        std::vector<std::uint16_t> words(kPixelCount);
        const std::span<std::uint16_t, kPixelCount> pixels(words);
        QImage image;
        for (std::uint64_t i = 0; i < frames; ++i) {
            const std::string path = folder + "/" + frameFileName(i, frames);
            if (isSameFile(path, animation->source->fd())) {
                printLine(out, escapedName(path) + " is the animation itself: not replaced");
                return 1;
            }
            readFramePixels(*animation->source, i, pixels);
            toFrameImage(pixels, image);
            writePng(image, path);
        }
        return animation->contents.passed() ? 0 : 1;
    });
}

}  // namespace reelforge
