/*
 * Backs the window tests with a scripted chooser, whose dialogs record their call and take the
 * next queued answer, and with waits that serve the window's events until a condition holds.
 */
#include "SharedWindowTest.h"

#include <chrono>
#include <utility>

namespace hxf::test {

bool FakeChooser::show(const std::string& dialog) {
    calls.push_back({dialog, InitDir, Filter});
    if (raise) {
        // Emptied before the call, so it fires for one dialog only, even when it throws.
        const auto raiseNow = std::exchange(raise, nullptr);
        raiseNow();
    }
    if (answers.empty()) {
        ADD_FAILURE() << "a dialog was shown that the test did not expect";
        return false;
    }
    const std::optional<std::string> answer = answers.front();
    answers.pop_front();
    if (!answer) {
        return false;
    }
    FileName = *answer;
    return true;
}

SharedWindowTest::SharedWindowTest() {
    auto fake = std::make_unique<FakeChooser>();
    chooser = fake.get();
    window = makeWindowDriver(std::move(fake));
}

SharedWindowTest::~SharedWindowTest() {
    // Jobs must end while window still exists, because waiting serves events through it.
    waitForJobs();
    window.reset();
}

void SharedWindowTest::waitUntil(const std::function<bool()>& done) {
    // Only a guard against a hang: a test that passes never comes near it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "gave up waiting";
            return;
        }
        window->serveEvents();
    }
}

void SharedWindowTest::waitForJobs() {
    waitUntil([this] { return window->behaviour().jobs().count() == 0; });
}

}  // namespace hxf::test
