// hxfkit-window: hxfkit's window, a program of its own so that the command line never loads
// Qt. hxfkit hands over to it (the same process) when started without arguments or with
// --window IMAGE..., passing its own absolute path as argv[0] and the images after it.
#include <QFile>
#include <QStringList>

#include "Window.h"

int main(int argc, char** argv) {
    // Every argument is an image, never an option of Qt's own.
    QStringList images;
    for (int i = 1; i < argc; ++i) {
        images.append(QFile::decodeName(argv[i]));
    }
    int qtArgc = argc > 0 ? 1 : 0;
    return hxf::runWindow(qtArgc, argv, images);
}
