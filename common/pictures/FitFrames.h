// --fit's pipeline: the files a list of pictures and folders stands for, the count of their
// frames against the frame limit, and every frame made into a 320 × 240 frame of an ANI1
// file, decoded a few pictures ahead of the writer. reelforge --fit and hxfkit's window call
// it alike, so the same inputs give the same frames and the same lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ani1/Ani1Writer.h"
#include "pictures/Resample.h"

namespace pictures {

// Pictures decoded ahead of the writer, whatever the number of processors: a photo of
// 4000 × 3000 takes 48 MB while it is decoded.
inline constexpr std::size_t kPicturesDecodedAhead = 2;

struct FitOptions {
    FitMode mode = FitMode::Fit;
    bool dither = false;
};

// A folder among the inputs, and the names of its first and last picture, for the summary.
struct FitFolder {
    std::string path;
    std::string first;
    std::string last;
};

struct FitInputs {
    std::vector<std::string> files;
    std::vector<FitFolder> folders;
};

using LineHandler = std::function<void(const std::string& line)>;

// The files the inputs stand for: a folder becomes its pictures (picturesInFolder), each file
// left out told to `leftOut` as a line; an input that is no folder stands for itself. Throws
// sys::Error when a folder cannot be listed.
FitInputs fitInputs(const std::vector<std::string>& inputs, const LineHandler& leftOut);

struct FitCount {
    std::uint64_t frames = 0;
    // Animated pictures were among the inputs: their frames' delays are not kept.
    bool delaysDropped = false;
};

class FitFrames {
public:
    FitFrames(std::vector<std::string> files, FitOptions options);

    // Counts the frames of every file before any is decoded (the count comes first in an ANI1
    // file). Returns the line that fails the run, or nothing; `note` is told of each file of
    // which only the first frame is read. `checkStop` is called between files and may throw.
    std::optional<std::string> count(const LineHandler& note,
                                     const std::function<void()>& checkStop);
    const FitCount& counted() const { return m_count; }

    // After count(): writes the header and every frame through `writer`. Returns the line
    // that fails the run, or nothing.
    std::optional<std::string> write(ani1::Ani1Writer& writer,
                                     const std::function<void()>& checkStop);

private:
    std::vector<std::string> m_files;
    FitOptions m_options;
    std::vector<int> m_frames;
    FitCount m_count;
};

// "Wrote N frames, B bytes, to OUT", with what the folders gave and whether delays were
// dropped.
std::string fitSummaryLine(const std::string& output, const FitCount& count,
                           const std::vector<FitFolder>& folders);

}  // namespace pictures
