// handOverToWindow of a build without the window program (the Windows build, for now):
// hxfkit without arguments or with --window says that there is no window and how to go on.
#include "CommandLine.h"
#include "WindowHandOff.h"
#include "hxf/jobs/ErrorLine.h"

namespace hxf {

int handOverToWindow(const std::vector<std::string>&, std::ostream& err) {
    printError(err, "this build has no window yet; hxfkit --help lists the command line's verbs");
    return kExitUsage;
}

int handOverToWorkbench(const std::vector<std::string>& images, std::ostream& err) {
    return handOverToWindow(images, err);
}

bool opensDroppedFiles() {
    return false;
}

}  // namespace hxf
