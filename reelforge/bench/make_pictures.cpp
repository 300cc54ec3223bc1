// Makes the pictures of fit-memory.sh, each different from the others:
//   make_pictures DIR COUNT WIDTH HEIGHT FORMAT   DIR/001.EXT ... in FORMAT (JPEG, BMP, ...)
//   make_pictures cpus                            the processor counts the process sees:
//                                                 std::thread's, then Qt's
// A photo is a smooth gradient with fine detail over it, so that a JPEG of it is about as
// large as a camera's; its number is drawn big, so that no two are alike.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <cstdio>
#include <string>
#include <thread>

namespace {

QImage pictureNumber(int number, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int detail = ((x * 7) ^ (y * 13) ^ (number * 31)) & 0x1F;
            row[x] = qRgb((x * 255 / width + detail) & 0xFF, (y * 255 / height + detail) & 0xFF,
                          (number * 37 + detail * 3) & 0xFF);
        }
    }
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(height / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "cpus") {
        std::printf("%u %d\n", std::thread::hardware_concurrency(), QThread::idealThreadCount());
        return 0;
    }
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s DIR COUNT WIDTH HEIGHT FORMAT | cpus\n", argv[0]);
        return 2;
    }
    // Drawing text needs fonts, hence an application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::string dir = argv[1];
    const int count = std::stoi(argv[2]);
    const int width = std::stoi(argv[3]);
    const int height = std::stoi(argv[4]);
    const QString format = QString::fromLatin1(argv[5]);
    for (int i = 1; i <= count; ++i) {
        const QString path =
            QString::fromStdString(dir) + QString::asprintf("/%03d.", i) + format.toLower();
        if (!pictureNumber(i, width, height).save(path, argv[5], 90)) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
