#include "ExtractCommand.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <future>
#include <thread>
#include <vector>

#include "AnimationFile.h"
#include "FramePng.h"
#include "Interruption.h"
#include "Lines.h"
#include "Messages.h"
#include "sys/OutputFolder.h"
#include "sys/StopSignals.h"

namespace reelforge {

namespace {

// DIR, made if it is missing. DIR itself may be a link, which is followed: a folder the user
// named is the user's own choice.
sys::OutputFolder openFolder(const std::string& folder) {
    return sys::OutputFolder::open(folder, {.followLink = true, .makeFailureWins = true});
}

// The frame file is made anew in DIR, as unpack makes an entry's file: whatever has its name
// (a file, a link, a FIFO, a device, a socket) is replaced, never written through or opened;
// a folder there is an error. A frame that is not whole is removed.
void writeFrameFile(sys::OutputFolder& output, const std::string& name,
                    const std::vector<std::uint8_t>& png) {
    throwIfStopped();
    sys::File file = output.create({name});
    try {
        file.writeAll(png.data(), png.size());
        throwIfStopped();
        output.commit(file);
    } catch (...) {
        const sys::StopSignalsBlocked blocked;  // a second signal must not cut this short
        output.discard(file);
        throw;
    }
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
        sys::OutputFolder output = openFolder(folder);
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
            const std::string name = frameFileName(i, frames);
            const std::string path = folder + "/" + name;
            if (isSameFile(path, animation->source->file())) {
                printLine(out, escapedName(path) + " is the animation itself: not replaced");
                return 1;
            }
            writeFrameFile(output, name, png);
        }
        return animation->contents.passed() ? 0 : 1;
    });
}

}  // namespace reelforge
