// hxfkit-window: hxfkit's window, a program of its own so that the command line never loads
// Qt. hxfkit hands over to it (the same process) when started without arguments or with
// --window IMAGE..., passing its own absolute path as argv[0] and the images after it; for
// hxfkit open IMAGE..., "--workbench" comes before the images.
#include <QFile>
#include <QStringList>

#include <cstring>

#include "Window.h"
#include "workbench/Workbenches.h"

int main(int argc, char** argv) {
    // Every argument is an image, never an option of Qt's own.
    const bool workbench = argc > 1 && std::strcmp(argv[1], "--workbench") == 0;
    QStringList images;
    for (int i = workbench ? 2 : 1; i < argc; ++i) {
        images.append(QFile::decodeName(argv[i]));
    }
    int qtArgc = argc > 0 ? 1 : 0;
    return workbench ? hxf::gui::runWorkbench(qtArgc, argv, images)
                     : hxf::runWindow(qtArgc, argv, images);
}
