#include "FitCommand.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <future>
#include <memory>
#include <optional>

#include "Ani1Writer.h"
#include "AnimationFile.h"
#include "Dither.h"
#include "EInOutError.h"
#include "FitSummary.h"
#include "Interruption.h"
#include "Lines.h"
#include "Messages.h"
#include "NaturalOrder.h"
#include "OutputGuard.h"
#include "PictureFile.h"
#include "SaveFile.h"
#include "sys/FileStatus.h"
#include "sys/FolderListing.h"

namespace reelforge {

namespace {

bool isFolder(const std::string& path) {
    const std::optional<sys::FileStatus> status = sys::statusOf(path);
    return status && status->kind == sys::FileKind::Folder;
}

std::vector<std::string> picturesIn(const std::string& folder) {
    std::vector<std::string> names;
    sys::listFolder(folder, sys::HiddenItems::Keep,
                    [&names](sys::FolderItem&& item) { names.push_back(std::move(item.name)); });
    std::sort(names.begin(), names.end(), naturalLess);
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    std::vector<std::string> pictures;
    for (const std::string& name : names) {
        if (PictureFile(prefix + name).readable()) {
            pictures.push_back(prefix + name);
        }
    }
    return pictures;
}

Picture pictureOf(const QImage& image) {
    return Picture{image.width(), image.height(),
                   reinterpret_cast<const std::uint32_t*>(image.constBits()),
                   static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
}

// One frame, ready for the writer: its pixels, and their pixel words when dithered.
struct FittedFrame {
    QImage image;
    std::vector<std::uint16_t> words;
};

FittedFrame fitted(const QImage& picture, const FitOptions& options) {
    FittedFrame frame{fitFrame(picture, options.mode), {}};
    if (options.dither) {
        frame.words.resize(kPixelCount);
        ditherToPixelWords(pictureOf(frame.image),
                           std::span<std::uint16_t, kPixelCount>(frame.words));
    }
    return frame;
}

// The one picture of a file, fitted; empty when it cannot be decoded.
std::optional<FittedFrame> fitSingle(const std::string& path, const FitOptions& options) {
    PictureFile file(path);
    const QImage picture = file.next();
    if (picture.isNull()) {
        return std::nullopt;
    }
    return fitted(picture, options);
}

void writeFitted(Ani1Writer& writer, const FittedFrame& frame) {
    if (frame.words.empty()) {
        writer.writeFrame(pictureOf(frame.image));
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
    std::future<std::optional<FittedFrame>> take(std::size_t index) {
        while (m_launched < m_files.size() && m_launched < index + m_ahead) {
            const std::size_t i = m_launched++;
            m_pending.push_back(
                m_counts[i] == 1 ? std::async(std::launch::async, fitSingle, m_files[i], m_options)
                                 : std::future<std::optional<FittedFrame>>());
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
    std::deque<std::future<std::optional<FittedFrame>>> m_pending;
};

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
        counts.push_back(PictureFile(file).pictureCount());
        if (counts.back() == 0) {
            printLine(out, loadFailureLine(escapedName(file)));
            return std::nullopt;
        }
        summary.frames += static_cast<std::uint64_t>(counts.back());
        summary.delaysDropped = summary.delaysDropped || counts.back() > 1;
    }
    if (summary.frames > kMostFitFrames) {
        printLine(out, "Too many frames for one animation: " + std::to_string(summary.frames) +
                           "; an HXF image holds at most " + groupedNumber(kMostFitFrames) +
                           " (32 + 153,616 bytes a frame, below 2 GiB)");
        return std::nullopt;
    }
    Ani1Writer writer(save);
    writer.writeHeader(static_cast<std::uint32_t>(summary.frames));
    FrameQueue queue(files, counts, options);
    for (std::size_t i = 0; i < files.size(); ++i) {
        throwIfStopped();
        std::future<std::optional<FittedFrame>> single = queue.take(i);
        if (single.valid()) {
            const std::optional<FittedFrame> frame = single.get();
            if (!frame) {
                printLine(out, loadFailureLine(escapedName(files[i])));
                return std::nullopt;
            }
            writeFitted(writer, *frame);
            continue;
        }
        PictureFile picture(files[i]);
        for (int k = 0; k < counts[i]; ++k) {
            const QImage image = picture.next();
            if (image.isNull()) {
                printLine(out, loadFailureLine(escapedName(files[i])));
                return std::nullopt;
            }
            writeFitted(writer, fitted(image, options));
        }
    }
    save.commit();
    return summary;
}

}  // namespace

std::vector<std::string> expandInputs(const std::vector<std::string>& inputs) {
    std::vector<std::string> files;
    for (const std::string& input : inputs) {
        if (isFolder(input)) {
            const std::vector<std::string> pictures = picturesIn(input);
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
        const std::vector<std::string> files = expandInputs(inputs);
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
