/*
 * Carries out one command line and turns its outcome into an exit status. run parses the options,
 * answers --help and --version, hands other modes to the RunMode callback and leaves the plain
 * conversion to convert, which takes the bitmaps one at a time through load, size check and writer
 * into a SaveFile. That file is committed only after the last frame, so an earlier return or
 * exception leaves it uncommitted. Failures that reach run are printed as one line by report.
 */
#include "Run.h"

#include <cerrno>
#include <new>
#include <optional>

#include "Ani1.h"
#include "Ani1Writer.h"
#include "BmpLoader.h"
#include "EInOutError.h"
#include "Interruption.h"
#include "Messages.h"
#include "Options.h"
#include "OutputGuard.h"
#include "QtMessages.h"
#include "SaveFile.h"
#include "sys/RunningProgram.h"

namespace reelforge {

namespace {

// `text` is whole lines, each ending in a line feed.
void printText(std::ostream& out, const std::string& text) {
    // Cleared first because a stream need not set errno when it fails, and a value left by an
    // earlier call would be reported as the cause. The flush makes a failed write show here, and
    // EIO stands in when errno stays 0.
    errno = 0;
    out << text << std::flush;
    if (!out) {
        throw EInOutError(errno != 0 ? errno : EIO, "standard output");
    }
}

void printLine(std::ostream& out, const std::string& line) {
    printText(out, line + '\n');
}

// Every failure of the load itself is the same to the user: the file is no usable bitmap.
std::optional<Picture> tryLoad(const LoadPicture& load, const std::string& path) {
    try {
        return load(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool hasFrameSize(const Picture& picture) {
    return picture.width == static_cast<int>(kFrameWidth) &&
           picture.height == static_cast<int>(kFrameHeight);
}

// The first argument is the output and at least one bitmap must follow; run checks this before the
// call.
int convert(const std::vector<std::string>& arguments, std::ostream& out, const LoadPicture& load) {
    const std::vector<std::string> bitmaps(arguments.begin() + 1, arguments.end());
    if (const std::optional<Refusal> refusal = outputRefusal(arguments.front(), bitmaps)) {
        printLine(out, refusalLine(arguments.front(), *refusal));
        return kExitFailure;
    }
    // Declared outside the try so that the handler can read it. It stays NothingWritten if the
    // stop comes while the SaveFile is being opened.
    StopOutcome outcome = StopOutcome::NothingWritten;
    try {
        SaveFile file(arguments.front());
        outcome = file.writesDirectly() ? StopOutcome::CutShort : StopOutcome::Removed;
        Ani1Writer writer(file);
        // The count goes out before any bitmap is loaded, so it is true only if every frame
        // follows; a failure on the way must not reach commit.
        writer.writeHeader(static_cast<std::uint32_t>(arguments.size() - 1));
        for (auto bitmap = arguments.begin() + 1; bitmap != arguments.end(); ++bitmap) {
            throwIfStopped();
            const std::optional<Picture> picture = tryLoad(load, *bitmap);
            // A signal interrupts a load that waits (a FIFO with no writer): not its fault.
            throwIfStopped();
            if (!picture) {
                printLine(out, loadFailureLine(*bitmap));
                return kExitFailure;
            }
            // Must precede writeFrame: a loader told the required size may return a picture of
            // another size with null pixels.
            if (!hasFrameSize(*picture)) {
                printLine(out, sizeFailureLine(*bitmap));
                return kExitFailure;
            }
            writer.writeFrame(*picture);
        }
        file.commit();
        return kExitSuccess;
    } catch (const Stopped& stopped) {
        // The file is gone already: the SaveFile was destroyed on the way here.
        printLine(out, stoppedLine(signalName(stopped.signal()), arguments.front(), outcome));
        // SIGINT, number 2, gives 128 + 2 = 130.
        return kExitStopped + stopped.signal();
    }
}

// run calls this from its catch handlers, where a new exception would leave run, so a failed print
// is caught here.
int report(std::ostream& out, const std::string& line, int status) {
    try {
        printLine(out, line);
    } catch (const EInOutError&) {
        // Standard output itself failed: the exit status is all that can still tell.
        return kExitFailure;
    }
    return status;
}

int reportError(std::ostream& out, std::string_view className, std::string_view message) {
    return report(out, errorLine(className, message), kExitFailure);
}

}  // namespace

int run(const std::vector<std::string>& arguments, std::ostream& out, const LoadPicture& load) {
    return run(arguments, out, load, [](const Options&, std::ostream&) -> int {
        throw UsageError("This build of reelforge has only the plain conversion");
    });
}

int run(const std::vector<std::string>& arguments, std::ostream& out, const LoadPicture& load,
        const RunMode& runMode) {
    try {
        const Options options = parseOptions(arguments);
        if (options.help) {
            printText(out, helpText(sys::runningProgramPath()));
            return kExitSuccess;
        }
        if (options.version) {
            printLine(out, versionLine());
            return kExitSuccess;
        }
        if (options.mode != Mode::Convert) {
            return runMode(options, out);
        }
        if (options.operands.size() < 2) {
            printLine(out, usageLine(sys::runningProgramPath()));
            return kExitUsage;
        }
        return convert(options.operands, out, load);
    } catch (const UsageError& error) {
        return report(out, error.what(), kExitUsage);
    } catch (const sys::Error& error) {
        return reportError(out, "EInOutError", inOutText(error));
    } catch (const std::bad_alloc&) {
        return reportError(out, "EOutOfMemory", "Out of memory");
    } catch (const std::exception& error) {
        return reportError(out, "Exception", error.what());
    }
}

int run(const std::vector<std::string>& arguments, std::ostream& out) {
    routeQtMessages();
    BmpLoader loader;
    // A picture of another size is told by its header and never decoded.
    loader.requireSize(static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight));
    // A picture is valid only until the next load, which suffices because convert writes each
    // frame before it asks for another.
    return run(arguments, out, [&loader](const std::string& path) { return loader.load(path); });
}

}  // namespace reelforge
