#include "OutputGuard.h"

#include <QImageReader>

#include "FileDevice.h"
#include "sys/File.h"
#include "sys/FileStatus.h"

namespace reelforge {

std::string pictureFormatOf(const std::string& path) {
    try {
        // A FIFO must not hang the open; only a regular file holds a picture to lose.
        sys::File file = sys::File::openRead(path, sys::Input::RegularOnly);
        FileDevice device(file);
        // Every format the reader knows, told by the content alone, not by the name.
        QImageReader reader(&device);
        return reader.canRead() ? reader.format().toStdString() : std::string();
    } catch (const sys::Error&) {
        return {};  // what cannot be read can hold no picture to lose
    }
}

std::optional<Refusal> outputRefusal(const std::string& output,
                                     const std::vector<std::string>& inputs) {
    // Only a regular file can be replaced; a missing one, a device or a pipe loses nothing.
    const std::optional<sys::FileStatus> target = sys::statusOf(output);
    if (!target || target->kind != sys::FileKind::Regular) {
        return std::nullopt;
    }
    for (const std::string& input : inputs) {
        const std::optional<sys::FileStatus> status = sys::statusOf(input);
        if (status && status->id == target->id) {
            return Refusal::Input;
        }
    }
    if (!pictureFormatOf(output).empty()) {
        return Refusal::Picture;
    }
    return std::nullopt;
}

}  // namespace reelforge
