// handOverToWindow on Windows: the window is hxfkit-window.exe beside hxfkit.exe (in a build
// and installed alike), a program of the windows subsystem. hxfkit.exe starts it and returns
// at once, so that a console it was started from is free again.
#include <filesystem>
#include <system_error>

#include "CommandLine.h"
#include "WindowHandOff.h"
#include "hxf/jobs/ErrorLine.h"
#include "sys/Error.h"
#include "sys/Exec.h"
#include "sys/PathSyntax.h"
#include "sys/RunningProgram.h"

namespace hxf {

int handOverToWindow(const std::vector<std::string>& images, std::ostream& err) {
    try {
        const std::string hxfkit = sys::runningProgramPath();
        const std::string window = sys::joinPath(sys::folderOf(hxfkit), "hxfkit-window.exe");
        // The window takes hxfkit's path for its own: its title and its dialogs' folder.
        std::vector<std::string> arguments{hxfkit};
        arguments.insert(arguments.end(), images.begin(), images.end());
        const std::error_code error = sys::startProgram(
            std::filesystem::path(std::u8string(window.begin(), window.end())), arguments);
        if (error) {
            printError(err, "cannot start the window program " + window + ": " + error.message());
            return kExitFailed;
        }
        return kExitOk;
    } catch (const sys::Error& error) {
        printError(err, std::string("cannot start the window program: ") + error.what());
    }
    return kExitFailed;
}

int handOverToWorkbench(const std::vector<std::string>&, std::ostream& err) {
    err << "hxfkit open: the workbench is not in this Windows build yet\n";
    return kExitUsage;
}

bool opensDroppedFiles() {
    return true;
}

}  // namespace hxf
