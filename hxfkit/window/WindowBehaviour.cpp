#include "WindowBehaviour.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "ErrorBoxText.h"
#include "LogFile.h"
#include "WindowTexts.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/jobs/TPackage.h"
#include "hxf/names/StatusText.h"
#include "names/AsciiCase.h"
#include "sys/PathSyntax.h"
#include "sys/RunningProgram.h"
#include "sys/StopSignals.h"

namespace hxf {

namespace {

std::string jobsRunningQuestion(std::size_t count) {
    std::string question = texts::kJobsRunningQuestion;
    question.replace(question.find("%1"), 2, std::to_string(count));
    return question;
}

// A worker's question on its way to the window and back.
struct PendingAnswer {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<std::size_t> answer;
    bool abandoned = false;  // the worker stopped waiting: the question is not shown
};

// How often a worker waiting for its answer looks for a stop.
constexpr std::chrono::milliseconds kStopLook{50};

}  // namespace

bool isImageFile(const std::string& path) {
    return names::endsWithAsciiFolded(path, ".hxf");
}

// `frontEnd()` runs while the members are still being initialised and reads `m_shell`, so
// `m_shell` must stay declared before `m_jobs`.
WindowBehaviour::WindowBehaviour(WindowShell& shell, TCommonDialog_MS& cd1, std::string programPath)
    : m_shell(shell), m_cd1(cd1), m_programPath(std::move(programPath)), m_jobs(shell, frontEnd()) {
    m_jobs.setOnAllFinished([this] { closeIfAsked(); });
}

WindowBehaviour::~WindowBehaviour() {
    // Cleared first, so that the last job to end during the wait does not close a window whose
    // behaviour is being destroyed. Waiting here keeps all members alive for that callback.
    m_closeWhenJobsEnd = false;
    m_jobs.waitForAll();
}

FrontEnd WindowBehaviour::frontEnd() {
    WindowShell& shell = m_shell;
    return FrontEnd{
        [&shell](const std::function<void()>& fn) { shell.synchronize(fn); },
        [&shell](const std::string& line) { shell.insertLogLine(line, text::isFailureLine(line)); },
        [&shell](const std::string& text, const std::string& caption, const std::string& detail) {
            shell.showMessageBox(text, caption, detail);
        },
        {},
        [&shell](const std::string& question, const std::string& detail,
                 const std::vector<std::string>& answers,
                 const std::function<bool()>& stopRequested) {
            return askForWorker(shell, question, detail, answers, stopRequested);
        }};
}

std::size_t WindowBehaviour::askForWorker(WindowShell& shell, const std::string& question,
                                          const std::string& detail,
                                          const std::vector<std::string>& answers,
                                          const std::function<bool()>& stopRequested) {
    // Asked through the window's queue rather than synchronize: while the box is open the
    // worker is free to see a stop, and the window's other jobs go on.
    auto pending = std::make_shared<PendingAnswer>();
    shell.post([&shell, pending, question, detail, answers] {
        {
            const std::lock_guard lock(pending->mutex);
            if (pending->abandoned) {
                return;
            }
        }
        const std::size_t answer = shell.choose(texts::kCaption, question, detail, answers);
        const std::lock_guard lock(pending->mutex);
        pending->answer = answer;
        pending->answered.notify_all();
    });
    const std::size_t cancel = answers.size() - 1;
    std::unique_lock lock(pending->mutex);
    while (!pending->answer) {
        if (stopRequested()) {
            pending->abandoned = true;
            return cancel;
        }
        pending->answered.wait_for(lock, kStopLook);
    }
    // A stop that came while the box was open outweighs the answer.
    return stopRequested() ? cancel : *pending->answer;
}

std::string WindowBehaviour::dialogFolder() const {
    if (!m_lastFolder.empty()) {
        return m_lastFolder;
    }
    try {
        return sys::documentsFolder();
    } catch (const sys::Error&) {
        return {};  // the dialog's own choice
    }
}

void WindowBehaviour::Button1Click() {
    startJob<TExtract>(&TCommonDialog_MS::ShowOpen);
}

void WindowBehaviour::Button2Click() {
    startJob<TPackage>(&TCommonDialog_MS::ShowSave);
}

template <class Worker>
void WindowBehaviour::startJob(bool (TCommonDialog_MS::*showDialog)()) {
    m_cd1.InitDir = dialogFolder();
    m_cd1.Filter = texts::kImageFilter;
    if (!(m_cd1.*showDialog)()) {
        return;  // cancelled: no job
    }
    remember(m_cd1.FileName);
    startWorker<Worker>(m_cd1.FileName);
}

template <class Worker>
void WindowBehaviour::startWorker(const std::string& path) {
    auto worker = std::make_unique<Worker>();
    // Set before the start, which resumes the worker's thread.
    worker->FileName = path;
    m_jobs.start(std::move(worker));
}

void WindowBehaviour::unpackImages(const std::vector<std::string>& images) {
    for (const std::string& image : images) {
        remember(sys::absolutePath(image));
        runGuarded([this, &image] { startWorker<TExtract>(image); });
    }
}

void WindowBehaviour::saveLogAs() {
    m_cd1.InitDir = dialogFolder();
    m_cd1.Filter = texts::kLogFilter;
    if (!m_cd1.ShowSave()) {
        return;
    }
    remember(m_cd1.FileName);
    WindowShell& shell = m_shell;
    saveLog(
        [&shell](const std::function<void(const std::string&)>& each) {
            shell.forEachLogLine(each);
        },
        m_cd1.FileName);
}

bool WindowBehaviour::closeRequested() {
    if (m_jobs.count() == 0) {
        return true;
    }
    // Asked under the window's own caption: it is the window that stays or goes.
    const bool quit = m_shell.ask(texts::kCaption, jobsRunningQuestion(m_jobs.count()),
                                  texts::kQuitWhenDone, texts::kStay);
    // A stop while the question was open dismissed it: the window closes all the same.
    m_closeWhenJobsEnd = quit || m_stopping;
    // The jobs may have ended while the question was open.
    if (m_closeWhenJobsEnd && m_jobs.count() == 0) {
        m_closeWhenJobsEnd = false;
        return true;
    }
    // Closing now would end the program under running jobs and leave their files half
    // written; the window stays and serves their lines until they end.
    return false;
}

void WindowBehaviour::stopJobsAndClose(int signal) {
    // The jobs look for the stop at their next chunk, as they do on Ctrl-C.
    sys::recordStopSignal(signal);
    m_stopping = true;
    m_closeWhenJobsEnd = true;
    // Open questions answer as a cancel would, so that their jobs end too.
    m_shell.dismissQuestions();
    if (m_jobs.count() == 0) {
        closeIfAsked();
    }
}

void WindowBehaviour::closeIfAsked() {
    if (m_closeWhenJobsEnd) {
        // Cleared before the close, so that one request closes the window once even if closing
        // leads back here.
        m_closeWhenJobsEnd = false;
        m_shell.closeWindow();
    }
}

void WindowBehaviour::runGuarded(const std::function<void()>& fn) {
    runShowingErrors(fn, [this](const std::string& text) {
        m_shell.showErrorBox(applicationTitle(m_programPath), text);
    });
}

}  // namespace hxf
