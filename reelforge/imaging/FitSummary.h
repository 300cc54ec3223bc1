// What --fit tells once OUT.ani is in place: how much it holds, and what of the inputs it
// could not keep.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace reelforge {

struct FitSummary {
    std::uint64_t frames = 0;
    // Whether an input held several pictures (an animated GIF): their delays are not kept.
    bool delaysDropped = false;
};

// "Wrote 30 frames, 4,608,512 bytes, to boot.ani", and what was dropped.
std::string summaryLine(const std::string& output, const FitSummary& summary);

// Prints the summary line on `out` and returns 0. OUT.ani is already written, so a failure of
// `out` does not undo it: a line on `err` says so, and the status is 1.
int printSummary(const std::string& output, const FitSummary& summary, std::ostream& out,
                 std::ostream& err);

}  // namespace reelforge
