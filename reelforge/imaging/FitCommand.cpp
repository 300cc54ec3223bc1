#include "FitCommand.h"

#include <optional>

#include "Ani1.h"
#include "EInOutError.h"
#include "ExitStatus.h"
#include "Interruption.h"
#include "Lines.h"
#include "Messages.h"
#include "OutputGuard.h"
#include "SaveFile.h"

namespace reelforge {

namespace {

// The frames written, or nothing when a line has said why not.
std::optional<pictures::FitCount> convertAll(const std::string& output,
                                             const std::vector<std::string>& files,
                                             const FitOptions& options, std::ostream& out,
                                             std::ostream& err) {
    SaveFile save(output);
    pictures::FitFrames frames(files, options);
    const auto note = [&err](const std::string& line) { printErrorLine(err, line); };
    if (const std::optional<std::string> failure = frames.count(note, throwIfStopped)) {
        printLine(out, *failure);
        return std::nullopt;
    }
    Ani1Writer writer(save);
    if (const std::optional<std::string> failure = frames.write(writer, throwIfStopped)) {
        printLine(out, *failure);
        return std::nullopt;
    }
    save.commit();
    return frames.counted();
}

int printSummary(const std::string& line, const std::string& output, std::ostream& out,
                 std::ostream& err) {
    try {
        printLine(out, line);
        return kExitSuccess;
    } catch (const sys::Error& error) {
        // Standard error is the one channel left; if it fails too, the status still tells.
        err << escapedName(output) << " was written, but its summary could not be printed: "
            << errorLine("EInOutError", escapedName(inOutText(error))) << '\n'
            << std::flush;
        return kExitFailure;
    }
}

}  // namespace

int fitPictures(const std::string& output, const std::vector<std::string>& inputs,
                const FitOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<pictures::FitCount> count;
    pictures::FitInputs found;
    const int status = withErrorLine(out, [&] {
        found = pictures::fitInputs(inputs,
                                    [&err](const std::string& line) { printErrorLine(err, line); });
        if (const std::optional<Refusal> refusal = outputRefusal(output, found.files)) {
            printLine(out, refusalLine(output, *refusal));
            return 1;
        }
        if (found.files.empty()) {
            printLine(
                out, "No picture in the folders given: nothing to write to " + escapedName(output));
            return 1;
        }
        count = convertAll(output, found.files, options, out, err);
        return count ? 0 : 1;
    });
    if (!count || status != 0) {
        return status;
    }
    return printSummary(pictures::fitSummaryLine(output, *count, found.folders), output, out, err);
}

}  // namespace reelforge
