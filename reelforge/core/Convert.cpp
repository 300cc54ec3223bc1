#include "Convert.h"

#include <optional>

#include "Ani1.h"
#include "BmpLoader.h"
#include "ExitStatus.h"
#include "Interruption.h"
#include "Lines.h"
#include "Messages.h"
#include "OutputGuard.h"
#include "SaveFile.h"
#include "sys/FileStatus.h"

namespace reelforge {

namespace {

// Every failure of the load itself is the same to the user: the file is no usable bitmap.
std::optional<pictures::PictureView> tryLoad(BmpLoader& loader, const std::string& path) {
    try {
        return loader.load(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool hasFrameSize(const pictures::PictureView& picture) {
    return picture.width == static_cast<int>(kFrameWidth) &&
           picture.height == static_cast<int>(kFrameHeight);
}

}  // namespace

int convertBitmaps(const std::string& output, const std::vector<std::string>& bitmaps,
                   std::ostream& out, const std::function<bool(std::string_view)>& isOption) {
    if (const std::optional<Refusal> refusal = outputRefusal(output, bitmaps)) {
        printLine(out, refusalLine(output, *refusal));
        return kExitFailure;
    }
    BmpLoader loader;
    // A picture of another size is told by its header and never decoded.
    loader.requireSize(static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight));
    StopOutcome outcome = StopOutcome::NothingWritten;
    try {
        SaveFile file(output);
        outcome = file.writesDirectly() ? StopOutcome::CutShort : StopOutcome::Removed;
        Ani1Writer writer(file);
        writer.writeHeader(static_cast<std::uint32_t>(bitmaps.size()));
        for (const std::string& bitmap : bitmaps) {
            throwIfStopped();
            const std::optional<pictures::PictureView> picture = tryLoad(loader, bitmap);
            // A signal interrupts a load that waits (a FIFO with no writer): not its fault.
            throwIfStopped();
            if (!picture) {
                printLine(out, loadFailureLine(bitmap));
                if (isOption && isOption(bitmap) && !sys::statusOf(bitmap, sys::Links::NoFollow)) {
                    printLine(out, optionsFirstLine());
                }
                return kExitFailure;
            }
            if (!hasFrameSize(*picture)) {
                printLine(out, sizeFailureLine(bitmap));
                return kExitFailure;
            }
            writer.writeFrame(framePixels(*picture));
        }
        file.commit();
        return kExitSuccess;
    } catch (const Stopped& stopped) {
        // The file is gone already: the SaveFile was destroyed on the way here.
        printLine(out, stoppedLine(signalName(stopped.signal()), output, outcome));
        return kExitStopped + stopped.signal();
    }
}

}  // namespace reelforge
