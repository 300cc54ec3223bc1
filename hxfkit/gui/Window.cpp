#include "Window.h"

#include <QApplication>
#include <exception>
#include <iostream>

#include "ApplicationStart.h"
#include "ErrorBox.h"
#include "Unit1.h"
#include "hxf/jobs/ErrorLine.h"
#include "sys/StopSignals.h"

namespace hxf {

std::unique_ptr<QApplication> startWindowApplication(int& argc, char** argv) {
    return startApplication(argc, argv, [](const std::string& reason) {
        printError(std::cerr, "cannot open a window: " + reason +
                                  "; without a display, use the command line: "
                                  "hxfkit unpack|repack|list|verify|... (see hxfkit --help)");
    });
}

int runWindow(int argc, char** argv, const QStringList& images) {
    try {
        const std::unique_ptr<QApplication> app = startWindowApplication(argc, argv);
        // A stop signal stops the jobs at their next chunk (they look for it themselves);
        // the window closes once they have, and the program dies by the same signal.
        sys::installStopSignals(sys::WaitingCalls::Restart);
        const int status = showMainWindow(nullptr, images);
        if (const int signal = sys::stopSignal()) {
            std::cout.flush();
            std::cerr.flush();
            sys::raiseAgain(signal);
        }
        return status;
    } catch (const std::exception& error) {
        // Without an application there is no box to show it in.
        printError(std::cerr, error.what());
    } catch (...) {
        printError(std::cerr, "the window could not start");
    }
    return 0;
}

int showMainWindow(std::unique_ptr<TCommonDialog_MS> cd1, const QStringList& images) {
    runGuarded([&cd1, &images] {
        TForm1 form(std::move(cd1));
        Form1 = &form;
        form.show();
        form.unpackImages(images);
        QApplication::exec();
    });
    return 0;
}

}  // namespace hxf
