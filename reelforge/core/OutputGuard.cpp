#include "OutputGuard.h"

#include "sys/FileStatus.h"

namespace reelforge {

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
