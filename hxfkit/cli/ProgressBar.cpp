#include "ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "sys/Terminal.h"

namespace hxf {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 24;
// Back to the start of the line, and erase to its end.
constexpr const char* kEraseLine = "\r\033[K";

// With 512 of 1024 bytes after 2 seconds: fraction 0.5, 12 of the 24 places filled, then 50%, "512
// B of 1.0 KiB" and "256 B/s". The rate is the mean since the start, not the current speed.
std::string barLine(std::int64_t done, std::int64_t total, double seconds) {
    std::string line;
    if (total > 0) {
        // Held at 1.0 when done exceeds total; otherwise the count of '-' below would turn
        // negative and wrap in the cast to size_t.
        const double fraction =
            std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
        const auto filled = static_cast<int>(fraction * kBarWidth);
        line = "[";
        line.append(static_cast<std::size_t>(filled), '#');
        line.append(static_cast<std::size_t>(kBarWidth - filled), '-');
        line += "] ";
        char percent[8];
        std::snprintf(percent, sizeof percent, "%3d%% ", static_cast<int>(fraction * 100));
        line += percent;
        line +=
            byteCount(static_cast<double>(done)) + " of " + byteCount(static_cast<double>(total));
    } else {
        line = byteCount(static_cast<double>(done));
    }
    if (seconds > 0) {
        line += "  " + byteCount(static_cast<double>(done) / seconds) + "/s";
    }
    return line;
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& err, Clock clock, Columns columns, Erasing erasing)
    : m_err(err),
      m_clock(std::move(clock)),
      m_columns(std::move(columns)),
      m_start(m_clock()),
      m_lastDraw(m_start),
      m_erasing(erasing) {}

ProgressBar::~ProgressBar() = default;

std::string ProgressBar::eraser() const {
    if (m_erasing == Erasing::WithSequence) {
        return kEraseLine;
    }
    return "\r" + std::string(m_drawnLength, ' ') + "\r";
}

int ProgressBar::terminalColumns() {
    return sys::terminalColumns(sys::StandardStream::Error);
}

void ProgressBar::update(std::int64_t done, std::int64_t total) {
    const auto now = m_clock();
    std::lock_guard guard(m_mutex);
    // Jobs that end within the first interval never show a bar at all.
    if (now - m_lastDraw < kRedrawInterval) {
        return;
    }
    m_lastDraw = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    std::string line = barLine(done, total, seconds);
    // A line as wide as the terminal wraps, and the erase then reaches only its last row:
    // keep it a column short of the width, read anew each time (the pane may be resized).
    const int columns = m_columns ? m_columns() : 0;
    if (columns > 0 && line.size() >= static_cast<std::size_t>(columns)) {
        line.resize(static_cast<std::size_t>(columns - 1));
    }
    m_err << eraser() << line << std::flush;
    m_drawnLength = line.size();
    m_shown = true;
}

void ProgressBar::clear() {
    std::lock_guard guard(m_mutex);
    if (m_shown) {
        m_err << eraser() << std::flush;
        m_shown = false;
    }
}

bool isTerminal(const std::ostream& err) {
    return &err == &std::cerr && sys::isTerminal(sys::StandardStream::Error);
}

std::shared_ptr<ProgressBar> progressBarFor(std::ostream& err, bool errIsTerminal) {
    if (!errIsTerminal) {
        return nullptr;
    }
    auto mode = std::make_unique<sys::EscapeSequences>(sys::StandardStream::Error);
    const auto erasing =
        mode->understood() ? ProgressBar::Erasing::WithSequence : ProgressBar::Erasing::WithSpaces;
    auto bar = std::make_shared<ProgressBar>(err, &std::chrono::steady_clock::now,
                                             &ProgressBar::terminalColumns, erasing);
    bar->holdTerminalMode(std::move(mode));
    return bar;
}

std::string byteCount(double bytes) {
    if (bytes < 1024) {
        return std::to_string(static_cast<long long>(bytes)) + " B";
    }
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    std::size_t unit = 0;
    bytes /= 1024;
    // 1048575 bytes are 1023.999 KiB, which one decimal would round to 1024.0; the limit of
    // 1023.95 moves them on to 1.0 MiB. TiB is the last unit, so larger values just grow there.
    while (bytes >= 1023.95 && unit + 1 < std::size(kUnits)) {  // never "1024.0 MiB"
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
    return text;
}

WorkerProgress::WorkerProgress(std::ostream& out, std::ostream& err, TThread& worker,
                               bool errIsTerminal)
    : m_worker(worker), m_previous(worker.frontEnd()), m_bar(progressBarFor(err, errIsTerminal)) {
    if (!m_bar) {
        return;
    }
    FrontEnd withBar = m_previous;
    withBar.progress = [bar = m_bar](std::int64_t done, std::int64_t total) {
        bar->update(done, total);
    };
    withBar.statusLog = [bar = m_bar, log = m_previous.statusLog, &out](const std::string& line) {
        bar->clear();
        log(line);
        out.flush();  // the line must stand before the bar is drawn again
    };
    withBar.messageBox = [bar = m_bar, box = m_previous.messageBox](const std::string& text,
                                                                    const std::string& caption,
                                                                    const std::string& detail) {
        bar->clear();
        box(text, caption, detail);
    };
    m_worker.setFrontEnd(std::move(withBar));
}

WorkerProgress::~WorkerProgress() {
    if (m_bar) {
        m_bar->clear();
        m_worker.setFrontEnd(std::move(m_previous));
    }
}

}  // namespace hxf
