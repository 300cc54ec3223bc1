// Qt's own warnings ("qt.gui.imageio: …") would reach standard error beside reelforge's one
// line. They are routed to the program instead, which keeps the last one and prints none.
#pragma once

#include <string>

namespace reelforge {

// Installs the route; later calls change nothing.
void routeQtMessages();
// The last message Qt sent since the route was installed, or "".
std::string lastQtMessage();

}  // namespace reelforge
