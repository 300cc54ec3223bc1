// Without arguments, or with --window first, hxfkit is a window; otherwise a command line
// that never starts Qt.
#include <QFile>
#include <QStringList>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Window.h"
#include "sys/StopSignals.h"

int main(int argc, char** argv) {
    if (argc <= 1) {
        return hxf::runWindow(argc, argv);
    }
    if (std::strcmp(argv[1], "--window") == 0) {
        // Every argument after it is an image, never an option of Qt's own.
        QStringList images;
        for (int i = 2; i < argc; ++i) {
            images.append(QFile::decodeName(argv[i]));
        }
        int qtArgc = 1;
        return hxf::runWindow(qtArgc, argv, images);
    }
    std::ios::sync_with_stdio(false);
    sys::installStopSignals(sys::WaitingCalls::Restart);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return hxf::runCommandLine(args, std::cout, std::cerr);
}
