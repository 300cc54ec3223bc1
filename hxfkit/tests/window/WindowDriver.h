// The window tests that every form of the window passes (the Qt window, the Win32 window):
// what they need of a window, and how each form's test support makes one.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonDialog.h"
#include "WindowBehaviour.h"

namespace hxf::test {

// A file chooser whose dialogs take the next answer: a path, or nothing for a cancelled
// dialog.
class FakeChooser : public TCommonDialog_MS {
public:
    struct Call {
        std::string dialog;  // "open" or "save"
        std::string initDir;
        std::string filter;
    };

    std::deque<std::optional<std::string>> answers;
    std::vector<Call> calls;
    // When set, the next dialog raises what this throws instead of answering.
    std::function<void()> raise;

    bool ShowOpen() override { return show("open"); }
    bool ShowSave() override { return show("save"); }

private:
    bool show(const std::string& dialog);
};

// A box as the user saw it.
struct SeenBox {
    enum class Icon { None, Error, Question, Other };
    std::string title;
    std::string text;
    // The text below the main one; empty when the box has none.
    std::string detail;
    std::vector<std::string> buttons;  // their captions, in the box's order
    Icon icon = Icon::None;
    bool ownedByWindow = false;  // modal to the main window
};

// One shown main window, driven as a user drives it.
class WindowDriver {
public:
    WindowDriver() = default;
    virtual ~WindowDriver() = default;
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // A click on "Unpack HXF" or "RePack HXF", as the mouse gives it; returns when the
    // handler has.
    virtual void clickUnpack() = 0;
    virtual void clickRepack() = 0;
    // Files dropped on the log, as a file manager drops them.
    virtual void dropFiles(const std::vector<std::string>& paths) = 0;
    // The log's context menu item "Save log as…".
    virtual void chooseSaveLogAs() = 0;
    // The log's lines, top first, without the empty line after the last line break.
    virtual std::vector<std::string> logLines() = 0;
    // The lines shown in the failure colour, top first.
    virtual std::vector<std::string> failureLines() = 0;
    // The user closes the window (its close button); true when it closed.
    virtual bool close() = 0;
    virtual bool isOpen() = 0;
    // The session ends (log-off, shutdown) or a stop signal comes, as the system tells it.
    virtual void endSession() = 0;
    // Serves the window's pending events, waiting a little for one when none is pending.
    virtual void serveEvents() = 0;
    virtual WindowBehaviour& behaviour() = 0;

    // Every box that opens is recorded here and answered: `whileBoxOpen` runs first, then
    // the button `answer` picks (by its index; no `answer`: the first) is pressed.
    std::vector<SeenBox> seenBoxes;
    std::function<std::size_t(const SeenBox&)> answer;
    std::function<void()> whileBoxOpen;
};

// Makes the window of this test program's form, shown, with `chooser` as its CD1. Each
// form's window test support defines it.
std::unique_ptr<WindowDriver> makeWindowDriver(std::unique_ptr<FakeChooser> chooser);

}  // namespace hxf::test
