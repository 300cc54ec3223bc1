/*
 * Raises real signals in the test process and reads back which one was recorded. The fixture swaps
 * process-wide signal actions around each test, and the tests that must die do so in a child
 * process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "sys/StopSignals.h"

namespace sys {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Installs the handlers for one test and puts the previous actions back after it.
class StopSignalsTest : public testing::Test {
protected:
    void SetUp() override {
        // The old actions must be saved before the install, or TearDown would put back the test's
        // own handlers.
        for (const int signal : kStopSignals) {
            sigaction(signal, nullptr, &m_saved[signal]);
        }
        sigaction(SIGPIPE, nullptr, &m_saved[SIGPIPE]);
        installStopSignals(WaitingCalls::Restart);
        clearStopSignal();
    }
    void TearDown() override {
        for (const auto& [signal, action] : m_saved) {
            sigaction(signal, &action, nullptr);
        }
        clearStopSignal();
    }

private:
    std::map<int, struct sigaction> m_saved;
};

TEST_F(StopSignalsTest, EachStopSignalIsRecordedAndTheProcessGoesOn) {
    for (const int signal : kStopSignals) {
        SCOPED_TRACE(strsignal(signal));
        // The first signal is kept until cleared, so without this SIGINT would still be reported
        // on the later passes.
        clearStopSignal();
        ASSERT_EQ(stopSignal(), 0);
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_EQ(stopSignal(), signal);
    }
}

TEST_F(StopSignalsTest, TheFirstSignalIsKept) {
    ::raise(SIGHUP);
    ::raise(SIGINT);
    EXPECT_EQ(stopSignal(), SIGHUP);
}

TEST_F(StopSignalsTest, ABlockedSignalArrivesOnlyWhenTheBlockEnds) {
    {
        // The inner scope ends the block, and the pending SIGTERM is delivered then.
        StopSignalsBlocked blocked;
        ::raise(SIGTERM);
        EXPECT_EQ(stopSignal(), 0);
    }
    EXPECT_EQ(stopSignal(), SIGTERM);
}

TEST_F(StopSignalsTest, AClosedPipeIsAFailedWriteNotADeath) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    // With the read end closed the write raises SIGPIPE, whose default action would end the
    // process before EPIPE could be seen.
    errno = 0;
    EXPECT_EQ(::write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
}

TEST_F(StopSignalsTest, RaiseAgainDiesByTheSignalEvenWhenItIsBlocked) {
    for (const int signal : kStopSignals) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EXIT(
            {
                StopSignalsBlocked blocked;
                raiseAgain(signal);
            },
            testing::KilledBySignal(signal), "");
    }
}

}  // namespace
}  // namespace sys
