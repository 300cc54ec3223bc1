// The fixture of the window tests every form of the window passes: a shown window with a
// fake chooser, in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WindowDriver.h"

namespace hxf::test {

class SharedWindowTest : public ::testing::Test {
protected:
    SharedWindowTest();
    // Waits for jobs the test left running.
    ~SharedWindowTest() override;

    // Serves the window's events until `done` holds; fails the test if it does not within
    // a long guard against hangs (no test measures time).
    void waitUntil(const std::function<bool()>& done);
    void waitForJobs();
    std::vector<std::string> logLines() { return window->logLines(); }

    TempDir dir;
    FakeChooser* chooser = nullptr;
    std::unique_ptr<WindowDriver> window;
};

}  // namespace hxf::test
