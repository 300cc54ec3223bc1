// A worker thread: created suspended, started once by Resume, its body Execute run on its
// own thread. Synchronize runs a function on the user-interface thread through the
// worker's own front end and blocks until it has returned.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hxf/base/Outcome.h"
#include "hxf/jobs/FrontEnd.h"

namespace hxf {

class TThread {
public:
    // Until given another, a worker's front end is standard output and standard error.
    TThread();
    // Waits for a running body to end (never from the worker's own thread).
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts the body; only the first call has an effect.
    void Resume();
    // Blocks until the body has returned (at once if it never started).
    void WaitFor();
    bool Finished() const { return m_finished.load(); }
    // Asks the body to stop early; a body that can stop checks Terminated().
    void Terminate() { m_terminated.store(true); }
    bool Terminated() const { return m_terminated.load(); }
    // How the body ended, once it has (Outcome.h): every line it had to say is published.
    const Outcome& outcome() const { return m_outcome; }
    // The body ended done: it did all it was asked.
    bool succeeded() const { return m_outcome.isDone(); }
    // The exception that ended the body, if one did.
    std::exception_ptr FatalException() const { return m_fatal; }
    // Called on the worker's thread once the body has ended; set before Resume.
    void setOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }
    // The front end this worker's lines, boxes and progress go to; set before Resume.
    void setFrontEnd(FrontEnd frontEnd) { m_frontEnd = std::move(frontEnd); }
    const FrontEnd& frontEnd() const { return m_frontEnd; }

protected:
    virtual void Execute() = 0;
    // Runs `fn` on the user-interface thread and re-raises here anything it raised.
    void Synchronize(const std::function<void()>& fn);
    // Says how the body ended; the body calls it before it returns. A body that does not, or
    // that throws, has failed.
    void setOutcome(Outcome outcome) { m_outcome = std::move(outcome); }
    // The user's answer to `question` through the front end (FrontEnd::choose): the index of
    // one of `answers`, the last when a stop comes first. Nothing when the front end asks no
    // questions.
    std::optional<std::size_t> askUser(const std::string& question, const std::string& detail,
                                       const std::vector<std::string>& answers) const;
    // Shows one line through this worker's front end; called only inside Synchronize.
    void showStatus(const std::string& line) const { hxf::showStatus(m_frontEnd, line); }

private:
    void run();

    std::thread m_thread;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_terminated{false};
    std::exception_ptr m_fatal;
    Outcome m_outcome = Outcome::failed();  // until a body has run
    std::function<void()> m_onFinished;
    FrontEnd m_frontEnd;
};

}  // namespace hxf
