/*
 * Reports a finished animation: the size is computed from the frame count, not read from disk, and
 * a summary that cannot be printed makes the status a failure although the file stays in place.
 */
#include "FitSummary.h"

#include "Ani1.h"
#include "EInOutError.h"
#include "ExitStatus.h"
#include "Lines.h"
#include "Messages.h"

namespace reelforge {

std::string summaryLine(const std::string& output, const FitSummary& summary) {
    // Two frames give 32 + 2 × 153,616 = 307,264 bytes.
    const std::uint64_t bytes = kHeaderSize + summary.frames * kFrameRecordSize;
    std::string line = "Wrote " + groupedNumber(summary.frames) +
                       (summary.frames == 1 ? " frame, " : " frames, ") + groupedNumber(bytes) +
                       " bytes, to " + escapedName(output);
    if (summary.delaysDropped) {
        line += "; frame delays of animated pictures were dropped: an ANI1 file holds no timing";
    }
    return line;
}

int printSummary(const std::string& output, const FitSummary& summary, std::ostream& out,
                 std::ostream& err) {
    // The animation is already written when printing fails, so the fallback message says so; the
    // failure status alone would read as no file.
    try {
        printLine(out, summaryLine(output, summary));
        return kExitSuccess;
    } catch (const sys::Error& error) {
        // Standard error is the one channel left; if it fails too, the status still tells.
        err << escapedName(output) << " was written, but its summary could not be printed: "
            << errorLine("EInOutError", escapedName(inOutText(error))) << '\n'
            << std::flush;
        return kExitFailure;
    }
}

}  // namespace reelforge
