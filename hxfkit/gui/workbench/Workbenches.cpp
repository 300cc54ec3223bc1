/*
 * Keeps one list of the open workbench windows and routes every image through it. A request first
 * drops the entries of windows that are gone, then looks for a window holding the same file, and
 * otherwise makes, places, lists and starts a new one. When a window is destroyed, a queued check
 * calls allClosed if none is left, and runWorkbench uses that call to leave the event loop.
 */
#include "Workbenches.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>

#include "Window.h"
#include "hxf/jobs/ErrorLine.h"

namespace hxf::gui {

namespace {

constexpr int kCascadeStep = 30;

QString sameFileKey(const QString& path) {
    // canonicalFilePath resolves links and "..", so two spellings of one file give one key, but it
    // is empty for a file that does not exist; the absolute path then stands in.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

Workbenches& Workbenches::instance() {
    static Workbenches workbenches;
    return workbenches;
}

std::vector<WorkbenchWindow*> Workbenches::windows() const {
    std::vector<WorkbenchWindow*> open;
    for (const QPointer<WorkbenchWindow>& window : m_windows) {
        if (!window.isNull()) {
            open.push_back(window.data());
        }
    }
    return open;
}

WorkbenchWindow* Workbenches::open(const QString& image) {
    // Must come before the search: the loop below dereferences these pointers without a null
    // check.
    std::erase_if(m_windows,
                  [](const QPointer<WorkbenchWindow>& window) { return window.isNull(); });
    if (!image.isEmpty()) {
        const QString key = sameFileKey(image);
        for (const QPointer<WorkbenchWindow>& window : m_windows) {
            if (!window->imagePath().isEmpty() && sameFileKey(window->imagePath()) == key) {
                window->showNormal();
                window->raise();
                window->activateWindow();
                return window.data();
            }
        }
    }
    auto* window = new WorkbenchWindow(image);
    window->openRequested = [](const QString& path) { Workbenches::instance().open(path); };
    // Placed before it is listed: place cascades from the last listed window, which would
    // otherwise be this one.
    place(*window);
    m_windows.emplace_back(window);
    QObject::connect(window, &QObject::destroyed, qApp, [this] {
        // Queued, so the count is taken after the event at hand: a window opened meanwhile keeps
        // the program running, and a quit asked for during start-up waits until exec runs the
        // queue.
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                if (allClosed && windows().empty()) {
                    allClosed();
                }
            },
            Qt::QueuedConnection);
    });
    window->start();
    return window;
}

void Workbenches::place(WorkbenchWindow& window) const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // Room for a few steps of the cascade on a small screen.
    const QSize size = window.size().boundedTo(available.size() * 0.8);
    QPoint at = available.topLeft();
    for (auto last = m_windows.rbegin(); last != m_windows.rend(); ++last) {
        if (!last->isNull()) {
            at = (*last)->pos() + QPoint(kCascadeStep, kCascadeStep);
            break;
        }
    }
    // On a free area of 1000 by 600 at the origin, a window cut to 800 by 480 still fits at (120,
    // 120); the next, at (150, 150), would reach down to 630 and starts again in the corner.
    if (!available.contains(QRect(at, size))) {
        at = available.topLeft();
    }
    window.resize(size);
    window.move(at);
}

int runWorkbench(int argc, char** argv, const QStringList& images) {
    try {
        const std::unique_ptr<QApplication> app = startWindowApplication(argc, argv);
        // Windows never shown (images that could not be opened) count as closed too.
        QApplication::setQuitOnLastWindowClosed(false);
        Workbenches& workbenches = Workbenches::instance();
        workbenches.allClosed = [] { QApplication::quit(); };
        for (const QString& image : images.isEmpty() ? QStringList{QString()} : images) {
            workbenches.open(image);
        }
        const int status = QApplication::exec();
        // The workbench list is static and outlives the application, so the callback is taken away
        // before app is destroyed.
        workbenches.allClosed = nullptr;
        return status;
    } catch (const std::exception& error) {
        // Such as a thread the system would not start: a line, never an end without one.
        printError(std::cerr, std::string("the workbench could not run: ") + error.what());
    }
    return 1;
}

}  // namespace hxf::gui
