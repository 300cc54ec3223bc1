// The window's side of window.sh, offscreen:
//   hxfkit_window_bench unpack IMAGE LINES   a click on "Unpack HXF" with a chooser that
//       returns IMAGE; every line goes into Memo1. Prints the seconds from the click to the
//       job's end; fails unless Memo1 then holds exactly LINES lines.
//   hxfkit_window_bench log LINES            puts LINES lines on top of a shown Memo1 as the
//       window does, serving its events after each, and prints the cost of a line at the
//       start and at the end, to show it does not grow.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CommonDialog.h"
#include "Unit1.h"

namespace {

class FixedChooser : public hxf::TCommonDialog_MS {
public:
    explicit FixedChooser(std::string path) : m_path(std::move(path)) {}
    bool ShowOpen() override {
        FileName = m_path;
        return true;
    }
    bool ShowSave() override { return false; }

private:
    std::string m_path;
};

int logLines(const QPlainTextEdit& memo) {
    return memo.document()->blockCount() - 1;  // the last line break leaves an empty block
}

int unpack(const QString& image, int expectedLines) {
    hxf::TForm1 form(std::make_unique<FixedChooser>(image.toStdString()));
    hxf::Form1 = &form;
    form.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    form.Button1->click();
    form.jobs().waitForAll();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const int lines = logLines(*form.Memo1);
    std::printf("window unpack: %.3f s, %d lines in Memo1\n", seconds, lines);
    if (lines != expectedLines) {
        std::fprintf(stderr, "Memo1 holds %d lines, not %d\n", lines, expectedLines);
        return 1;
    }
    return 0;
}

int log(int lines) {
    constexpr int kSample = 1000;
    hxf::TForm1 form;
    form.show();
    QPlainTextEdit& memo = *form.Memo1;
    const QString line = QStringLiteral("/home/user/firmware/out_hxf/dir12/sub3/file01234.bin");
    // Each line is followed by the events the window serves between two lines.
    auto insert = [&](int count) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            form.showStatus(line);
            QApplication::processEvents();
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e3 / count;
    };
    const double first = insert(kSample);
    insert(lines - 2 * kSample);
    const double last = insert(kSample);
    std::printf(
        "Memo1 insert on top: %.1f us a line for the first %d lines, %.1f us for the last %d of "
        "%d\n",
        first, kSample, last, kSample, logLines(memo));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "unpack" && argc == 4) {
        return unpack(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (mode == "log" && argc == 3 && std::atoi(argv[2]) >= 2000) {
        return log(std::atoi(argv[2]));
    }
    std::fprintf(stderr, "usage: hxfkit_window_bench unpack IMAGE LINES | log LINES (>= 2000)\n");
    return 2;
}
