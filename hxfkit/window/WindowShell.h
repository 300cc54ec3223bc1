// What the window's behaviour (WindowBehaviour) needs of the window it runs in: the window's
// thread and event loop, the status log, and the boxes. The Qt window and the Win32 window
// each give one; nothing of the platform shows through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hxf {

class WindowShell {
public:
    WindowShell() = default;
    virtual ~WindowShell() = default;
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Runs `fn` on the window's thread and returns when it has returned; at once when called
    // there. Callable from any thread.
    virtual void synchronize(const std::function<void()>& fn) = 0;
    // Queues `fn` to run on the window's thread once the events before it are served.
    // Callable from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Serves the window's events, waiting for one when none is pending; on the window's
    // thread.
    virtual void serveEvents() = 0;

    // Puts `line` on top of the status log; a `failure` line stands out.
    virtual void insertLogLine(const std::string& line, bool failure) = 0;
    // Calls `each` with every line of the status log as shown, top first.
    virtual void forEachLogLine(const std::function<void(const std::string& line)>& each) = 0;

    // The boxes, each modal to the window, each returning when it is answered:
    // a worker's message: `text`, below it `detail` (may be empty), one OK button, no icon;
    virtual void showMessageBox(const std::string& text, const std::string& caption,
                                const std::string& detail) = 0;
    // the error box: an OK button and an error icon;
    virtual void showErrorBox(const std::string& title, const std::string& text) = 0;
    // a question, below it `detail` (may be empty), with a button for each of `answers` (two
    // or three), the last the default (Enter) and the answer to Escape, to the box's close
    // button and to dismissQuestions; returns the index of the answer.
    virtual std::size_t choose(const std::string& title, const std::string& question,
                               const std::string& detail,
                               const std::vector<std::string>& answers) = 0;
    // A question with the buttons `yes` and `no`; true when `yes` was pressed.
    bool ask(const std::string& title, const std::string& question, const std::string& yes,
             const std::string& no) {
        return choose(title, question, {}, {yes, no}) == 0;
    }
    // Every question open now answers as its last button would; on the window's thread.
    virtual void dismissQuestions() = 0;

    // Closes the window for good (its close is allowed: no job runs).
    virtual void closeWindow() = 0;
};

}  // namespace hxf
