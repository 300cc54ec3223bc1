/*
 * Runs Execute on a std::thread of its own and keeps how it ended. Resume starts the thread, run
 * sets m_outcome and m_fatal before m_finished, so that a reader who sees m_finished set finds
 * both settled, and m_onFinished is called last. While it works, the body reaches the front end
 * through Synchronize and askUser.
 */
#include "hxf/jobs/TThread.h"

#include <iostream>

#include "sys/StopSignals.h"

namespace hxf {

TThread::TThread() : m_frontEnd(streamFrontEnd(std::cout, std::cerr)) {}

TThread::~TThread() {
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();  // freed from its own onFinished: the body is already over
        } else {
            m_thread.join();
        }
    }
}

void TThread::Resume() {
    // The exchange lets one caller through, even if two race; a worker that has ended is not
    // started again.
    if (m_started.exchange(true)) {
        return;
    }
    m_thread = std::thread([this] { run(); });
}

void TThread::WaitFor() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
}

void TThread::run() {
    m_outcome = Outcome::failed();  // until the body says how it ended
    try {
        Execute();
    } catch (...) {
        m_fatal = std::current_exception();  // ends this worker only
    }
    m_finished.store(true);
    // Must stay the last step: the callback may free this object, so no member may be touched
    // after it.
    if (m_onFinished) {
        m_onFinished();
    }
}

void TThread::Synchronize(const std::function<void()>& fn) {
    // Carries an exception of fn out of the front end's call and back to the calling thread, where
    // the body can catch it.
    std::exception_ptr raised;
    m_frontEnd.synchronize([&] {
        try {
            fn();
        } catch (...) {
            raised = std::current_exception();
        }
    });
    if (raised) {
        std::rethrow_exception(raised);
    }
}

std::optional<std::size_t> TThread::askUser(const std::string& question, const std::string& detail,
                                            const std::vector<std::string>& answers) const {
    if (!m_frontEnd.choose) {
        return std::nullopt;
    }
    return m_frontEnd.choose(question, detail, answers,
                             [this] { return Terminated() || sys::stopSignal() != 0; });
}

}  // namespace hxf
