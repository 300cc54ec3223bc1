#include "RunningJobs.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "WindowShell.h"
#include "hxf/jobs/ErrorLine.h"

namespace hxf {

namespace {

// An exception that ended a worker's body shows nowhere in the window; it is not lost.
void reportFatal(const TThread& worker) {
    const std::exception_ptr fatal = worker.FatalException();
    if (!fatal) {
        return;
    }
    try {
        std::rethrow_exception(fatal);
    } catch (const std::exception& error) {
        printError(std::cerr, std::string("a job ended with an error: ") + error.what());
    } catch (...) {
        printError(std::cerr, "a job ended with an unknown error");
    }
}

}  // namespace

RunningJobs::~RunningJobs() {
    waitForAll();
}

void RunningJobs::start(std::unique_ptr<TThread> worker) {
    TThread* raw = worker.get();
    raw->setFrontEnd(m_frontEnd);
    raw->setOnFinished([this, raw] {
        // On the worker's thread, after its body: the worker is freed on the window's.
        m_shell.post([this, raw] { finish(raw); });
    });
    m_workers.push_back(std::move(worker));
    try {
        raw->Resume();
    } catch (const std::system_error& error) {
        m_workers.pop_back();
        throw std::runtime_error("Thread creation error: " + error.code().message());
    }
}

void RunningJobs::finish(TThread* worker) {
    const auto found = std::find_if(
        m_workers.begin(), m_workers.end(),
        [worker](const std::unique_ptr<TThread>& held) { return held.get() == worker; });
    if (found == m_workers.end()) {
        return;
    }
    worker->WaitFor();  // its thread is past its body and its last call: this returns at once
    reportFatal(*worker);
    m_workers.erase(found);
    if (m_workers.empty() && m_onAllFinished) {
        m_onAllFinished();
    }
}

void RunningJobs::waitForAll() {
    while (!m_workers.empty()) {
        m_shell.serveEvents();
    }
}

}  // namespace hxf
