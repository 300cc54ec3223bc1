#include "pictures/FitFrames.h"

#include <deque>
#include <future>
#include <span>

#include "ani1/Ani1Reader.h"
#include "ani1/FrameLimit.h"
#include "pictures/Dither.h"
#include "pictures/FitLines.h"
#include "pictures/FolderPictures.h"
#include "pictures/PictureReader.h"
#include "sys/FileStatus.h"

namespace pictures {

namespace {

bool isFolder(const std::string& path) {
    const std::optional<sys::FileStatus> status = sys::statusOf(path);
    return status && status->kind == sys::FileKind::Folder;
}

// The name of a file of a folder, as picturesInFolder joins it to the folder's path.
std::string nameIn(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// A picture file, open for its reader. Throws PictureError.
class PictureFile {
public:
    explicit PictureFile(const std::string& path) {
        try {
            // A FIFO must not hang the open; it is refused with every other kind but a file.
            m_file = sys::File::openRead(path, sys::Input::RegularOnly);
        } catch (const sys::Error& error) {
            throw PictureError(PictureError::Kind::Unreadable, sys::plainReasonOf(error));
        }
        m_reader = std::make_unique<PictureReader>(m_file);
    }
    PictureReader& reader() { return *m_reader; }

private:
    sys::File m_file;
    std::unique_ptr<PictureReader> m_reader;
};

// One frame, ready for the writer: its pixels, and their pixel words when dithered.
struct FittedFrame {
    Picture picture;
    std::vector<std::uint16_t> words;
};

FittedFrame fitted(const Picture& picture, const FitOptions& options) {
    FittedFrame frame{fitToFrame(picture.view(), options.mode), {}};
    if (options.dither) {
        frame.words.resize(ani1::kPixelCount);
        ditherToPixelWords(frame.picture.view(),
                           std::span<std::uint16_t, ani1::kPixelCount>(frame.words));
    }
    return frame;
}

// The one picture of a file, fitted; the picture as decoded is gone before this returns.
FittedFrame fitSingle(const std::string& path, FitOptions options) {
    PictureFile file(path);
    return fitted(file.reader().next(), options);
}

void writeFitted(ani1::Ani1Writer& writer, const FittedFrame& frame) {
    if (frame.words.empty()) {
        writer.writeFrame(framePixels(frame.picture.view()));
    } else {
        writer.writeFrame(std::span<const std::uint16_t, ani1::kPixelCount>(frame.words));
    }
}

// Files of one picture are decoded on worker threads, a few ahead of the writer, which takes
// their frames in order; so memory holds a fixed number of pictures whatever the input. A
// file of many frames (an animated GIF) is decoded in turn on the writer's thread.
class FrameQueue {
public:
    FrameQueue(const std::vector<std::string>& files, const std::vector<int>& frames,
               const FitOptions& options)
        : m_files(files), m_frames(frames), m_options(options) {}

    // The decoded frame of file `index` when it holds one picture, launched ahead of time.
    std::future<FittedFrame> take(std::size_t index) {
        while (m_launched < m_files.size() && m_launched < index + kPicturesDecodedAhead) {
            const std::size_t i = m_launched++;
            m_pending.push_back(
                m_frames[i] == 1 ? std::async(std::launch::async, fitSingle, m_files[i], m_options)
                                 : std::future<FittedFrame>());
        }
        auto next = std::move(m_pending.front());
        m_pending.pop_front();
        return next;
    }

private:
    const std::vector<std::string>& m_files;
    const std::vector<int>& m_frames;
    FitOptions m_options;
    std::size_t m_launched = 0;
    std::deque<std::future<FittedFrame>> m_pending;
};

// The frames of file `path`: the one decoded ahead when `single` holds it, else every frame
// of the file decoded here in turn. Throws PictureError.
void writeFrames(ani1::Ani1Writer& writer, std::future<FittedFrame> single, const std::string& path,
                 int frames, const FitOptions& options, const std::function<void()>& checkStop) {
    if (single.valid()) {
        writeFitted(writer, single.get());
        return;
    }
    PictureFile file(path);
    for (int k = 0; k < frames; ++k) {
        checkStop();
        writeFitted(writer, fitted(file.reader().next(), options));
    }
}

}  // namespace

FitInputs fitInputs(const std::vector<std::string>& inputs, const LineHandler& leftOut) {
    FitInputs found;
    for (const std::string& input : inputs) {
        if (!isFolder(input)) {
            found.files.push_back(input);
            continue;
        }
        const std::vector<std::string> pictures =
            picturesInFolder(input, [&leftOut](const std::string& path, const PictureError& why) {
                if (leftOut) {
                    leftOut(leftOutLine(path, why));
                }
            });
        if (!pictures.empty()) {
            found.folders.push_back({input, nameIn(pictures.front()), nameIn(pictures.back())});
        }
        found.files.insert(found.files.end(), pictures.begin(), pictures.end());
    }
    return found;
}

FitFrames::FitFrames(std::vector<std::string> files, FitOptions options)
    : m_files(std::move(files)), m_options(options) {}

std::optional<std::string> FitFrames::count(const LineHandler& note,
                                            const std::function<void()>& checkStop) {
    m_frames.clear();
    m_count = {};
    for (const std::string& path : m_files) {
        checkStop();
        try {
            PictureFile file(path);
            m_frames.push_back(file.reader().frameCount());
            m_count.delaysDropped = m_count.delaysDropped || file.reader().isAnimation();
            if (const int notRead = file.reader().framesNotRead(); notRead > 0 && note) {
                note(firstFrameOnlyLine(path, file.reader().format(), notRead));
            }
        } catch (const PictureError& error) {
            return unusableInputLine(path, error);
        }
        m_count.frames += static_cast<std::uint64_t>(m_frames.back());
    }
    if (m_count.frames > ani1::kMostFrames) {
        return "Too many frames for one animation: " + std::to_string(m_count.frames) +
               "; an HXF image holds at most " + ani1::groupedNumber(ani1::kMostFrames) +
               " (32 + 153,616 bytes a frame, below 2 GiB)";
    }
    return std::nullopt;
}

std::optional<std::string> FitFrames::write(ani1::Ani1Writer& writer,
                                            const std::function<void()>& checkStop) {
    writer.writeHeader(static_cast<std::uint32_t>(m_count.frames));
    FrameQueue queue(m_files, m_frames, m_options);
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        checkStop();
        try {
            writeFrames(writer, queue.take(i), m_files[i], m_frames[i], m_options, checkStop);
        } catch (const PictureError& error) {
            return unusableInputLine(m_files[i], error);
        }
    }
    return std::nullopt;
}

std::string fitSummaryLine(const std::string& output, const FitCount& count,
                           const std::vector<FitFolder>& folders) {
    const std::uint64_t bytes = ani1::kHeaderSize + count.frames * ani1::kFrameRecordSize;
    std::string line = "Wrote " + ani1::groupedNumber(count.frames) +
                       (count.frames == 1 ? " frame, " : " frames, ") + ani1::groupedNumber(bytes) +
                       " bytes, to " + shownName(output);
    for (const FitFolder& folder : folders) {
        line += "; from " + shownName(folder.path) + ": " + shownName(folder.first);
        if (folder.last != folder.first) {
            line += " to " + shownName(folder.last);
        }
    }
    if (count.delaysDropped) {
        line += "; frame delays of animated pictures were dropped: an ANI1 file holds no timing";
    }
    return line;
}

}  // namespace pictures
