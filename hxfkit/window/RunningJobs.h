// The workers the window has started. Each is freed on the window's thread once its body
// has ended; nothing else stops or waits for a worker while the window is open.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "hxf/jobs/FrontEnd.h"
#include "hxf/jobs/TThread.h"

namespace hxf {

class WindowShell;

class RunningJobs {
public:
    // Workers are freed on the thread of `shell`, which must outlive this object; each is
    // given `frontEnd` as it starts.
    RunningJobs(WindowShell& shell, FrontEnd frontEnd)
        : m_shell(shell), m_frontEnd(std::move(frontEnd)) {}
    // Waits, serving the window's events, until every worker has ended.
    ~RunningJobs();
    RunningJobs(const RunningJobs&) = delete;
    RunningJobs& operator=(const RunningJobs&) = delete;

    // Takes the worker, gives it the front end and resumes it. When its thread cannot be made, the
    // worker is freed and the error is raised with the message "Thread creation error: <reason>".
    void start(std::unique_ptr<TThread> worker);
    std::size_t count() const { return m_workers.size(); }
    // Called on the window's thread each time the last running worker has been freed.
    void setOnAllFinished(std::function<void()> onAllFinished) {
        m_onAllFinished = std::move(onAllFinished);
    }
    // Serves the window's events until no worker runs: their lines and boxes are served
    // meanwhile.
    void waitForAll();

private:
    void finish(TThread* worker);

    WindowShell& m_shell;
    FrontEnd m_frontEnd;
    std::vector<std::unique_ptr<TThread>> m_workers;
    std::function<void()> m_onAllFinished;
};

}  // namespace hxf
