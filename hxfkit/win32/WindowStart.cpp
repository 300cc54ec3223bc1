#include "WindowStart.h"

#include <exception>

#include "ErrorBoxText.h"
#include "MessageBoxes.h"
#include "ProgramPath.h"
#include "Unit1.h"
#include "sys/RunningProgram.h"
#include "sys/windows/Dpi.h"

namespace hxf::win32 {

namespace {

std::string startedProgram(const std::vector<std::string>& arguments) {
    try {
        return programPath(arguments, sys::runningProgramPath());
    } catch (const std::exception&) {
        // The system cannot tell: the name the program was started by stands for it.
        return arguments.empty() ? std::string() : arguments.front();
    }
}

}  // namespace

int runWindow(const std::vector<std::string>& arguments) {
    const std::string program = startedProgram(arguments);
    runShowingErrors(
        [&arguments, &program] {
            sys::win::makeProcessDpiAware();
            TForm1 form(program);
            form.show();
            if (arguments.size() > 1) {
                form.behaviour().unpackImages({arguments.begin() + 1, arguments.end()});
            }
            form.runUntilClosed();
        },
        [&program](const std::string& text) {
            showErrorBox(nullptr, applicationTitle(program), text);
        });
    return 0;
}

}  // namespace hxf::win32
