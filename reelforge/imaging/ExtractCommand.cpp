#include "ExtractCommand.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "AnimationFile.h"
#include "FramePng.h"
#include "Interruption.h"
#include "Lines.h"
#include "Messages.h"
#include "pictures/FolderPictures.h"
#include "sys/FileStatus.h"
#include "sys/OutputFolder.h"
#include "sys/PathSyntax.h"
#include "sys/StopSignals.h"

namespace reelforge {

namespace {

// DIR, made if it is missing. DIR itself may be a link, which is followed: a folder the user
// named is the user's own choice.
sys::OutputFolder openFolder(const std::string& folder) {
    return sys::OutputFolder::open(folder, {.followLink = true, .makeFailureWins = true});
}

// Whether `name` is the name of one of the `frames` frame files, which this extract replaces.
bool isFrameFileName(const std::string& name, std::uint64_t frames) {
    constexpr std::string_view head = "frame_";
    constexpr std::string_view tail = ".png";
    if (!name.starts_with(head) || !name.ends_with(tail)) {
        return false;
    }
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    // Nineteen digits always fit in 64 bits; a frame count has at most ten.
    if (digits.empty() || digits.size() > 19 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const std::uint64_t number = std::stoull(digits);
    return number >= 1 && number <= frames && frameFileName(number - 1, frames) == name;
}

// The pictures in DIR that --fit of DIR would take and that no frame file replaces: with them
// left beside the frames, --fit would not give the animation back. A DIR that is not yet a
// folder holds none.
std::size_t otherPictures(const std::string& folder, std::uint64_t frames) {
    const std::optional<sys::FileStatus> status = sys::statusOf(folder);
    if (!status || status->kind != sys::FileKind::Folder) {
        return 0;
    }
    std::size_t others = 0;
    for (const std::string& path : pictures::picturesInFolder(folder)) {
        if (!isFrameFileName(path.substr(path.rfind('/') + 1), frames)) {
            ++others;
        }
    }
    return others;
}

std::string otherPicturesLine(const std::string& folder, const std::string& animationPath,
                              std::size_t others) {
    const std::string name = escapedName(folder);
    const bool one = others == 1;
    const std::string them = one ? "it" : "them";
    return "Not writing into " + name + ": it holds " + groupedNumber(others) +
           (one ? " picture that is not a frame of " : " pictures that are not frames of ") +
           escapedName(animationPath) + ", and reelforge --fit " + name + " would take " + them +
           " too; name an empty folder, or move " + them + " away";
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
        const std::uint64_t frames = animation->contents.completeFrames;
        if (const std::size_t others = otherPictures(folder, frames)) {
            printLine(out, otherPicturesLine(folder, animationPath, others));
            return 1;
        }
        sys::OutputFolder output = openFolder(folder);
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
                    return encodeFramePng(std::span<const std::uint16_t, kPixelCount>(words));
                }));
            }
            const std::vector<std::uint8_t> png = encoding.front().get();
            encoding.pop_front();
            const std::string name = frameFileName(i, frames);
            // Named as the system layer names it in its errors: '\' between them on Windows.
            const std::string path = folder + sys::pathSeparator() + name;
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
