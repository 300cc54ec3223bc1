#include "FitCommand.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <future>
#include <memory>
#include <optional>

#include "Ani1.h"
#include "AnimationFile.h"
#include "Dither.h"
#include "EInOutError.h"
#include "FitSummary.h"
#include "FolderPictures.h"
#include "InputLines.h"
#include "Interruption.h"
#include "Lines.h"
#include "Messages.h"
#include "OutputGuard.h"
#include "PictureFile.h"
#include "SaveFile.h"
#include "sys/FileStatus.h"

namespace reelforge {

namespace {

bool isFolder(const std::string& path) {
    const std::optional<sys::FileStatus> status = sys::statusOf(path);
    return status && status->kind == sys::FileKind::Folder;
}

// One frame, ready for the writer: its pixels, and their pixel words when dithered.
struct FittedFrame {
    pictures::Picture picture;
    std::vector<std::uint16_t> words;
};

FittedFrame fitted(const QImage& picture, const FitOptions& options) {
    FittedFrame frame{fitFrame(picture, options.mode), {}};
    if (options.dither) {
        frame.words.resize(kPixelCount);
        ditherToPixelWords(frame.picture.view(),
                           std::span<std::uint16_t, kPixelCount>(frame.words));
    }
    return frame;
}

// The one picture of a file, fitted. Throws PictureError.
FittedFrame fitSingle(const std::string& path, const FitOptions& options) {
    PictureFile file(path);
    return fitted(file.next(), options);
}

void writeFitted(Ani1Writer& writer, const FittedFrame& frame) {
    if (frame.words.empty()) {
        writer.writeFrame(framePixels(frame.picture.view()));
    } else {
        writer.writeFrame(std::span<const std::uint16_t, kPixelCount>(frame.words));
    }
}

// Files of one picture are decoded on worker threads, a few ahead of the writer, which takes
// their frames in order; so memory holds a fixed number of frames whatever the input. A file
// of many pictures (an animated GIF) is decoded in turn on this thread.
class FrameQueue {
public:
    FrameQueue(const std::vector<std::string>& files, const std::vector<int>& counts,
               const FitOptions& options)
        : m_files(files), m_counts(counts), m_options(options), m_ahead(kPicturesDecodedAhead) {}

    // The decoded frame of file `index` when it holds one picture, launched ahead of time.
    std::future<FittedFrame> take(std::size_t index) {
        while (m_launched < m_files.size() && m_launched < index + m_ahead) {
            const std::size_t i = m_launched++;
            m_pending.push_back(
                m_counts[i] == 1 ? std::async(std::launch::async, fitSingle, m_files[i], m_options)
                                 : std::future<FittedFrame>());
        }
        auto next = std::move(m_pending.front());
        m_pending.pop_front();
        return next;
    }

private:
    const std::vector<std::string>& m_files;
    const std::vector<int>& m_counts;
    FitOptions m_options;
    std::size_t m_ahead;
    std::size_t m_launched = 0;
    std::deque<std::future<FittedFrame>> m_pending;
};

// The frames of file `path`: the one decoded ahead when `single` holds it, else every
// picture of the file decoded here in turn. Throws PictureError.
void writeFrames(Ani1Writer& writer, std::future<FittedFrame> single, const std::string& path,
                 int count, const FitOptions& options) {
    if (single.valid()) {
        writeFitted(writer, single.get());
        return;
    }
    PictureFile picture(path);
    for (int k = 0; k < count; ++k) {
        writeFitted(writer, fitted(picture.next(), options));
    }
}

// The frames written, or nothing when a line has said why not.
std::optional<FitSummary> convertAll(const std::string& output,
                                     const std::vector<std::string>& files,
                                     const FitOptions& options, std::ostream& out) {
    SaveFile save(output);
    // The frame count comes first in the file: count every picture before any is decoded.
    FitSummary summary;
    std::vector<int> counts;
    for (const std::string& file : files) {
        throwIfStopped();
        try {
            counts.push_back(PictureFile(file).pictureCount());
        } catch (const pictures::PictureError& error) {
            printLine(out, unusableInputLine(file, error));
            return std::nullopt;
        }
        summary.frames += static_cast<std::uint64_t>(counts.back());
        summary.delaysDropped = summary.delaysDropped || counts.back() > 1;
    }
    if (summary.frames > kMostFrames) {
        printLine(out, "Too many frames for one animation: " + std::to_string(summary.frames) +
                           "; an HXF image holds at most " + groupedNumber(kMostFrames) +
                           " (32 + 153,616 bytes a frame, below 2 GiB)");
        return std::nullopt;
    }
    Ani1Writer writer(save);
    writer.writeHeader(static_cast<std::uint32_t>(summary.frames));
    FrameQueue queue(files, counts, options);
    for (std::size_t i = 0; i < files.size(); ++i) {
        throwIfStopped();
        try {
            writeFrames(writer, queue.take(i), files[i], counts[i], options);
        } catch (const pictures::PictureError& error) {
            printLine(out, unusableInputLine(files[i], error));
            return std::nullopt;
        }
    }
    save.commit();
    return summary;
}

}  // namespace

std::vector<std::string> expandInputs(const std::vector<std::string>& inputs,
                                      const LeftOutHandler& onLeftOut) {
    std::vector<std::string> files;
    for (const std::string& input : inputs) {
        if (isFolder(input)) {
            const std::vector<std::string> pictures = picturesInFolder(input, onLeftOut);
            files.insert(files.end(), pictures.begin(), pictures.end());
        } else {
            files.push_back(input);
        }
    }
    return files;
}

int fitPictures(const std::string& output, const std::vector<std::string>& inputs,
                const FitOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<FitSummary> summary;
    const int status = withErrorLine(out, [&] {
        const std::vector<std::string> files = expandInputs(
            inputs, [&err](const std::string& path, const pictures::PictureError& error) {
                printErrorLine(err, leftOutLine(path, error));
            });
        if (const std::optional<Refusal> refusal = outputRefusal(output, files)) {
            printLine(out, refusalLine(output, *refusal));
            return 1;
        }
        if (files.empty()) {
            printLine(
                out, "No picture in the folders given: nothing to write to " + escapedName(output));
            return 1;
        }
        summary = convertAll(output, files, options, out);
        return summary ? 0 : 1;
    });
    return summary && status == 0 ? printSummary(output, *summary, out, err) : status;
}

}  // namespace reelforge
