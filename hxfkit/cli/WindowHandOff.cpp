#include "WindowHandOff.h"

#include <system_error>

#include "CommandLine.h"
#include "hxf/jobs/ErrorLine.h"
#include "sys/Error.h"
#include "sys/Exec.h"
#include "sys/RunningProgram.h"

namespace hxf {

namespace fs = std::filesystem;

std::vector<fs::path> windowProgramPlaces(const fs::path& hxfkit) {
    const fs::path folder = hxfkit.parent_path();
    // With the macro at ../libexec, for instance, /usr/bin/hxfkit gives
    // /usr/libexec/hxfkit-window. lexically_normal works on the text alone and follows no links.
    return {(folder / HXFKIT_WINDOW_FOLDER_FROM_BINDIR / "hxfkit-window").lexically_normal(),
            folder / "hxfkit-window"};
}

namespace {

// `first` goes before the images: the workbench's word, or nothing for the main window.
int handOver(const std::vector<std::string>& first, const std::vector<std::string>& images,
             std::ostream& err) {
    try {
        const fs::path hxfkit(sys::runningProgramPath());
        // The window takes hxfkit's path for its own: its title and its dialogs' folder.
        std::vector<std::string> arguments{hxfkit.string()};
        arguments.insert(arguments.end(), first.begin(), first.end());
        arguments.insert(arguments.end(), images.begin(), images.end());
        const std::vector<fs::path> places = windowProgramPlaces(hxfkit);
        for (const fs::path& place : places) {
            const std::error_code error = sys::replaceProgram(place, arguments);
            if (error != std::errc::no_such_file_or_directory &&
                error != std::errc::not_a_directory) {
                printError(err, "cannot start the window program " + place.string() + ": " +
                                    error.message());
                return kExitFailed;
            }
        }
        printError(err, "cannot start the window program " + places.front().string() + " (or " +
                            places.back().string() + "): " +
                            std::make_error_code(std::errc::no_such_file_or_directory).message());
    } catch (const sys::Error& error) {
        printError(err, std::string("cannot start the window program: ") + error.what());
    }
    return kExitFailed;
}

}  // namespace

int handOverToWindow(const std::vector<std::string>& images, std::ostream& err) {
    return handOver({}, images, err);
}

int handOverToWorkbench(const std::vector<std::string>& images, std::ostream& err) {
    return handOver({"--workbench"}, images, err);
}

bool opensDroppedFiles() {
    return false;
}

}  // namespace hxf
