#include "ExtractCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <future>
#include <thread>
#include <vector>

#include "AnimationFile.h"
#include "EInOutError.h"
#include "FramePng.h"
#include "Lines.h"
#include "Messages.h"
#include "SaveFile.h"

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
        // Frames are encoded on worker threads, a few ahead of the files being written in
        // order here; so memory holds a fixed number of frames whatever the animation's length.
        const std::uint64_t ahead = 2 * std::max(1u, std::thread::hardware_concurrency());
        std::deque<std::future<std::vector<std::uint8_t>>> encoding;
        std::uint64_t read = 0;
        for (std::uint64_t i = 0; i < frames; ++i) {
            for (; read < frames && read < i + ahead; ++read) {
                std::vector<std::uint16_t> words(kPixelCount);
                readFramePixels(*animation->source, read,
                                std::span<std::uint16_t, kPixelCount>(words));
                encoding.push_back(std::async(std::launch::async, [words = std::move(words)] {
                    std::vector<std::uint8_t> png;
                    encodeFramePng(std::span<const std::uint16_t, kPixelCount>(words), png);
                    return png;
                }));
            }
            const std::vector<std::uint8_t> png = encoding.front().get();
            encoding.pop_front();
            const std::string path = folder + "/" + frameFileName(i, frames);
            if (isSameFile(path, animation->source->fd())) {
                printLine(out, escapedName(path) + " is the animation itself: not replaced");
                return 1;
            }
            SaveFile file(path);
            file.write(png.data(), png.size());
            file.commit();
        }
        return animation->contents.passed() ? 0 : 1;
    });
}

}  // namespace reelforge
