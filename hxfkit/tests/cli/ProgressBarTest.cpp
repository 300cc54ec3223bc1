#include <gtest/gtest.h>

#include <sstream>

#include "ProgressBar.h"
#include "WorkerRun.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/jobs/TThread.h"

namespace hxf {
namespace {

using namespace std::chrono_literals;

constexpr const char* kErase = "\r\033[K";

class ProgressBarTest : public ::testing::Test {
protected:
    // Moves the fake clock on, then takes what the bar wrote meanwhile.
    std::string after(std::chrono::milliseconds step, std::int64_t done, std::int64_t total) {
        m_now += step;
        m_err.str("");
        m_bar.update(done, total);
        return m_err.str();
    }

    std::chrono::steady_clock::time_point m_now{};
    int m_columns = 0;  // not known, as in a pipe
    std::ostringstream m_err;
    ProgressBar m_bar{m_err, [this] { return m_now; }, [this] { return m_columns; }};
};

TEST_F(ProgressBarTest, DrawsBytesOfTheTotalAndTheRateAtMostTenTimesASecond) {
    EXPECT_EQ(after(50ms, 1024, 1 << 20), "");  // a short job never shows a bar
    EXPECT_EQ(after(200ms, 512 * 1024, 1 << 20),
              std::string(kErase) + "[############------------]  50% 512.0 KiB of 1.0 MiB  " +
                  "2.0 MiB/s");
    EXPECT_EQ(after(99ms, 600 * 1024, 1 << 20), "");
    EXPECT_EQ(
        after(1ms, 1 << 20, 1 << 20),
        std::string(kErase) + "[########################] 100% 1.0 MiB of 1.0 MiB  " + "2.9 MiB/s");
}

// A line as wide as the terminal would wrap, and the erase before the next line would leave
// its first row standing: the bar stays a column short of the width, whatever it is now.
TEST_F(ProgressBarTest, NeverAsWideAsTheTerminal) {
    const std::string whole = "[############------------]  50% 512.0 KiB of 1.0 MiB  2.0 MiB/s";
    const struct {
        int columns;
        std::string shown;
    } cases[] = {
        {0, whole},
        {200, whole},
        {static_cast<int>(whole.size()) + 1, whole},
        {static_cast<int>(whole.size()), whole.substr(0, whole.size() - 1)},
        {40, whole.substr(0, 39)},
        {1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        m_columns = c.columns;
        m_now = {};
        ProgressBar bar{m_err, [this] { return m_now; }, [this] { return m_columns; }};
        m_now += 250ms;
        m_err.str("");
        bar.update(512 * 1024, 1 << 20);
        EXPECT_EQ(m_err.str(), kErase + c.shown);
    }
}

TEST_F(ProgressBarTest, AnUnknownTotalShowsBytesAndRate) {
    EXPECT_EQ(after(2s, 3 << 20, 0), std::string(kErase) + "3.0 MiB  1.5 MiB/s");
}

TEST_F(ProgressBarTest, ClearErasesAShownBarOnce) {
    m_bar.clear();
    EXPECT_EQ(m_err.str(), "");  // nothing shown, nothing to erase
    after(1s, 10, 100);
    m_err.str("");
    m_bar.clear();
    m_bar.clear();
    EXPECT_EQ(m_err.str(), kErase);
}

TEST(ProgressBar, WhereTheTerminalShowsSequencesAsTextSpacesEraseTheBar) {
    auto now = std::chrono::steady_clock::time_point{};
    std::ostringstream err;
    ProgressBar bar(
        err, [&now] { return now; }, [] { return 0; }, ProgressBar::Erasing::WithSpaces);
    now += 2s;
    bar.update(3 << 20, 0);
    const std::string line = "3.0 MiB  1.5 MiB/s";
    EXPECT_EQ(err.str(), "\r\r" + line);  // nothing drawn before: nothing to cover
    err.str("");
    now += 1s;
    bar.update(6 << 20, 0);
    EXPECT_EQ(err.str(), "\r" + std::string(line.size(), ' ') + "\r6.0 MiB  2.0 MiB/s");
    err.str("");
    bar.clear();
    EXPECT_EQ(err.str(), "\r" + std::string(line.size(), ' ') + "\r");
    EXPECT_EQ(err.str().find('\033'), std::string::npos);
}

TEST(ProgressBar, ByteCounts) {
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {1 << 20, "1.0 MiB"},
        {(1 << 30) - 100, "1.0 GiB"},  // not "1024.0 MiB"
        {1.5 * (1 << 30), "1.5 GiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byteCount(c.bytes), c.text);
    }
}

// A job that is never run: only its front end is looked at.
class IdleJob : public TThread {
protected:
    void Execute() override {}
};

TEST(ProgressBar, OnlyWhenStandardErrorIsATerminal) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_FALSE(isTerminal(err));
    EXPECT_EQ(progressBarFor(err, false), nullptr);
    EXPECT_NE(progressBarFor(err, true), nullptr);

    IdleJob worker;
    worker.setFrontEnd(streamFrontEnd(out, err));
    {
        const WorkerProgress progress(out, err, worker, false);
        EXPECT_FALSE(worker.frontEnd().progress);
        worker.frontEnd().statusLog("a line");
    }
    {
        const WorkerProgress progress(out, err, worker, true);
        EXPECT_TRUE(worker.frontEnd().progress);
        worker.frontEnd().statusLog("another line");  // still reaches the log
    }
    EXPECT_FALSE(worker.frontEnd().progress);  // the front end before it is back
    EXPECT_EQ(out.str(), "a line\nanother line\n");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace hxf
