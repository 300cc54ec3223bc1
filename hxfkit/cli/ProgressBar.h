// A progress bar on standard error for long jobs: bytes done of the total and the rate,
// redrawn in place at most ten times a second. Shown only when standard error is a
// terminal, so that logs and pipes never receive it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "hxf/jobs/FrontEnd.h"
#include "hxf/jobs/TThread.h"
#include "sys/Terminal.h"

namespace hxf {

class ProgressBar {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // The width of the terminal in columns, 0 when it is not known.
    using Columns = std::function<int()>;
    // How the bar is erased: "\r\033[K", or, where the terminal shows sequences as text,
    // spaces over the line drawn last.
    enum class Erasing { WithSequence, WithSpaces };

    explicit ProgressBar(std::ostream& err, Clock clock = &std::chrono::steady_clock::now,
                         Columns columns = &terminalColumns,
                         Erasing erasing = Erasing::WithSequence);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Keeps the terminal's mode for the bar (sys::EscapeSequences) as long as the bar lives.
    void holdTerminalMode(std::unique_ptr<sys::EscapeSequences> mode) { m_mode = std::move(mode); }

    // The columns of the terminal on standard error, 0 when it is none.
    static int terminalColumns();

    // `total` 0 means not known in advance: the bar shows bytes and rate only.
    void update(std::int64_t done, std::int64_t total);
    // Erases the bar, so that a line can be written where it stood; the next redraw
    // brings it back.
    void clear();

private:
    // Back to the start of the line, and what was drawn there gone.
    std::string eraser() const;

    std::unique_ptr<sys::EscapeSequences> m_mode;
    std::mutex m_mutex;
    std::ostream& m_err;
    Clock m_clock;
    Columns m_columns;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDraw;
    bool m_shown = false;
    Erasing m_erasing;
    std::size_t m_drawnLength = 0;  // of the line drawn last
};

// Whether `err` is the process's standard error and that is a terminal.
bool isTerminal(const std::ostream& err);

// A bar on `err` when `errIsTerminal`; none otherwise.
std::shared_ptr<ProgressBar> progressBarFor(std::ostream& err, bool errIsTerminal);

// "512 B", "3.5 KiB", "640.0 MiB", "1.0 GiB".
std::string byteCount(double bytes);

// While it lives, `worker` draws its progress on `err` when that is a terminal; its lines
// and messages first erase the bar, so that they never mix with it. The worker's front end
// before it comes back when it goes. Made before the worker is resumed; outlives its run.
class WorkerProgress {
public:
    WorkerProgress(std::ostream& out, std::ostream& err, TThread& worker)
        : WorkerProgress(out, err, worker, isTerminal(err)) {}
    WorkerProgress(std::ostream& out, std::ostream& err, TThread& worker, bool errIsTerminal);
    ~WorkerProgress();
    WorkerProgress(const WorkerProgress&) = delete;
    WorkerProgress& operator=(const WorkerProgress&) = delete;

private:
    TThread& m_worker;
    FrontEnd m_previous;
    std::shared_ptr<ProgressBar> m_bar;
};

}  // namespace hxf
