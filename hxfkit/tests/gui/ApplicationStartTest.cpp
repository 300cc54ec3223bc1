// Why the window could not open: the line a user gets instead of Qt's abort.
#include <gtest/gtest.h>

#include "ApplicationStart.h"

namespace hxf::test {
namespace {

TEST(NoDisplayReason, NamesTheUnsetVariablesOrTheDisplayQtCouldNotReach) {
    struct Case {
        bool displayNamed;
        std::vector<std::string> messages;
        std::string reason;
    };
    const std::string pluginLine =
        "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.";
    const Case cases[] = {
        {false,
         {"could not connect to display ", pluginLine},
         "DISPLAY and WAYLAND_DISPLAY are unset"},
        {true,
         {"could not connect to display :99", pluginLine},
         "could not connect to display :99"},
        {true,
         {"XDG_RUNTIME_DIR not set", "could not connect to display host:1.0"},
         "could not connect to display host:1.0"},
        // WAYLAND_DISPLAY alone, tried by X's plugin without a DISPLAY.
        {true, {"could not connect to display ", pluginLine}, "Qt could not open the display"},
        {true, {}, "Qt could not open the display"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(noDisplayReason(c.displayNamed, c.messages), c.reason);
    }
}

}  // namespace
}  // namespace hxf::test
