// The Windows build has no Qt: there are no messages to route, and the program's standard
// error stays its own. (QtMessageCatch belongs to the picture commands, which this build
// does not have.)
#include "QtMessages.h"

namespace reelforge {

void routeQtMessages() {}

std::string lastQtMessage() {
    return {};
}

}  // namespace reelforge
