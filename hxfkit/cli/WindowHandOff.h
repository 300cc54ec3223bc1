// hxfkit's window is the program hxfkit-window, so that the command line never loads Qt.
// Without arguments, or with --window IMAGE..., hxfkit hands its process over to it; on
// Windows it starts hxfkit-window.exe beside itself and returns at once (WindowStart.cpp).
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace hxf {

// Where the window program is looked for, in order, for hxfkit at `hxfkit`: where an
// installed hxfkit has it (libexec), then beside hxfkit (a build).
std::vector<std::filesystem::path> windowProgramPlaces(const std::filesystem::path& hxfkit);

// Replaces this program with the window program, which opens the window and starts an unpack
// of each of `images`. Returns only when it could not, with exit status 1 after one line on
// `err` that names the program and the reason. On Windows the window program runs as a
// process of its own and this returns 0 once it has started.
int handOverToWindow(const std::vector<std::string>& images, std::ostream& err);

// As handOverToWindow, for the workbench: one workbench window for each of `images`, an empty
// one without images. The window program is told so by "--workbench" before the images. The
// Windows build has no workbench yet: it says so in one line and returns exit status 2.
int handOverToWorkbench(const std::vector<std::string>& images, std::ostream& err);

// Whether files given with no verb are opened in the window, as `--window FILE...` opens
// them: on Windows, where Explorer passes the files dropped on hxfkit.exe as its arguments.
// Elsewhere such arguments stay an unknown verb.
bool opensDroppedFiles();

}  // namespace hxf
