// The stop rule's Windows side that runs in one process: what is recorded and how the
// program then ends. Ctrl+C itself is tested from outside (stop-by-ctrl-c).
#include "sys/StopSignals.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>

namespace sys {
namespace {

class StopSignalsTest : public testing::Test {
protected:
    void SetUp() override {
        installStopSignals(WaitingCalls::Restart);
        clearStopSignal();
    }
    void TearDown() override { clearStopSignal(); }
};

TEST_F(StopSignalsTest, TheFirstSignalIsKept) {
    recordStopSignal(SIGBREAK);
    recordStopSignal(SIGINT);
    EXPECT_EQ(stopSignal(), SIGBREAK);
}

TEST_F(StopSignalsTest, EachStopHasTheCLibrarysName) {
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGINT, "SIGINT"}, {SIGBREAK, "SIGBREAK"}, {SIGTERM, "SIGTERM"}};
    for (const auto& c : cases) {
        EXPECT_EQ(signalName(c.signal), c.name);
    }
}

TEST_F(StopSignalsTest, RaiseAgainEndsAsCtrlCEndsAProgramEvenWhenBlocked) {
    for (const int signal : {SIGINT, SIGBREAK, SIGTERM}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                const StopSignalsBlocked blocked;
                raiseAgain(signal);
            },
            testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT)), "");
    }
}

}  // namespace
}  // namespace sys
