// The workbench windows of this process: an image already open is brought forward rather
// than opened twice, and each new window cascades from the last within the screen.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "WorkbenchWindow.h"

namespace hxf::gui {

class Workbenches {
public:
    // The windows of this process.
    static Workbenches& instance();

    // Opens `image` in a workbench (empty: an empty workbench), or brings forward the one it is
    // already open in. Returns the window; it deletes itself when closed.
    WorkbenchWindow* open(const QString& image);
    // The windows open now, oldest first.
    std::vector<WorkbenchWindow*> windows() const;
    // Runs, after the event at hand, whenever a window has gone and none is left.
    std::function<void()> allClosed;

private:
    Workbenches() = default;
    void place(WorkbenchWindow& window) const;

    std::vector<QPointer<WorkbenchWindow>> m_windows;
};

// Creates the application, opens a workbench for each of `images` (an empty one without
// any) and runs until the last is closed. Without a display, says so in the window's line.
int runWorkbench(int argc, char** argv, const QStringList& images);

}  // namespace hxf::gui
