// What a worker needs of the front end that runs it (the window or the command line).
// Each worker is given its own before it is resumed.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace hxf {

struct FrontEnd {
    // Runs `fn` on the user-interface thread and returns when it has returned.
    std::function<void(const std::function<void()>& fn)> synchronize;
    // Shows one status line; called only through `synchronize`.
    std::function<void(const std::string& line)> statusLog;
    // Shows a message and waits until it is dismissed; called only through `synchronize`.
    // `detail` says what the message is about (the file and the reason); it may be empty.
    std::function<void(const std::string& text, const std::string& caption,
                       const std::string& detail)>
        messageBox;
    // Optional: how far a job has come, in bytes; called on the worker's own thread, often.
    // `total` is 0 when the job cannot know it in advance.
    std::function<void(std::int64_t done, std::int64_t total)> progress;
    // Optional: asks the user `question` (below it `detail`, which names the file it is
    // about) with a button for each of `answers`, and waits for one; called on the worker's
    // own thread, never inside `synchronize`, so that other jobs and the window go on. Returns
    // the index of the answer; the last one, which must be the answer that changes nothing,
    // when `stopRequested` turns true first. A front end without it (the command line) asks
    // nothing, and the worker keeps to its own rule.
    std::function<std::size_t(const std::string& question, const std::string& detail,
                              const std::vector<std::string>& answers,
                              const std::function<bool()>& stopRequested)>
        choose;
};

// Lines go to `out` in publishing order, each written before its worker goes on; a
// message box becomes its text on `err`. A worker given no other serves with standard
// output and standard error.
FrontEnd streamFrontEnd(std::ostream& out, std::ostream& err);

// Shows one status line of a worker through `frontEnd`, as shownLine shows it, so that no
// name can act on a terminal or forge a line; called only through `synchronize`. Every
// line a worker publishes passes here.
void showStatus(const FrontEnd& frontEnd, const std::string& line);

}  // namespace hxf
