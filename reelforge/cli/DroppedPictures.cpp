#include "DroppedPictures.h"

#include <algorithm>

#include "Program.h"
#include "pictures/FolderOrder.h"
#include "pictures/FolderPictures.h"
#include "sys/FileStatus.h"
#include "sys/PathSyntax.h"

namespace reelforge {

namespace {

bool isTakenName(const std::string& path) {
    return sys::statusOf(path, sys::Links::NoFollow).has_value();
}

bool isPicture(const std::string& path) {
    const auto status = sys::statusOf(path);
    return status && status->kind == sys::FileKind::Regular && !pictures::whyLeftOut(path);
}

}  // namespace

std::string droppedAnimationPath(const std::string& firstPicture,
                                 const std::function<bool(const std::string&)>& isTaken) {
    const std::size_t separator =
        firstPicture.find_last_of(sys::pathSeparator() == '\\' ? "\\/" : "/");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = firstPicture.rfind('.');
    // A leading dot begins a name, not an extension.
    const std::size_t stemEnd =
        dot != std::string::npos && dot > nameStart ? dot : firstPicture.size();
    const std::string stem = firstPicture.substr(0, stemEnd);
    std::string path = stem + ".ani";
    for (int number = 2; isTaken(path); ++number) {
        path = stem + "-" + std::to_string(number) + ".ani";
    }
    return path;
}

bool areDroppedPictures(const std::vector<std::string>& arguments) {
    return !arguments.empty() && std::all_of(arguments.begin(), arguments.end(), isPicture);
}

int runInOwnConsoleWindow(const std::vector<std::string>& arguments, std::ostream& out) {
    if (!areDroppedPictures(arguments)) {
        return runProgram(arguments, out);
    }
    // Explorer passes a drop in an order of its own (the item clicked first): the frames go
    // in the order the folder shows them.
    std::vector<std::string> dropped = arguments;
    pictures::sortAsFileManager(dropped);
    std::vector<std::string> fit{"--fit", "--", droppedAnimationPath(dropped.front(), isTakenName)};
    fit.insert(fit.end(), dropped.begin(), dropped.end());
    return runProgram(fit, out);
}

}  // namespace reelforge
