// Qt's own warnings ("qt.gui.imageio: …") would reach standard error beside reelforge's one
// line. They are routed to the program instead, which keeps the last one and prints none.
#pragma once

#include <string>
#include <vector>

namespace reelforge {

// Installs the route; later calls change nothing.
void routeQtMessages();
// The last message Qt sent since the route was installed, or "".
std::string lastQtMessage();

// Collects, while it lives, the messages Qt sends on the thread that made it: a decoder's
// warning ("Premature end of JPEG file") belongs to the picture decoded on that thread, while
// other threads decode other pictures. Installs the route.
class QtMessageCatch {
public:
    QtMessageCatch();
    ~QtMessageCatch();
    QtMessageCatch(const QtMessageCatch&) = delete;
    QtMessageCatch& operator=(const QtMessageCatch&) = delete;

    const std::vector<std::string>& messages() const { return m_messages; }
    // The first message that holds `text`, or "".
    std::string caught(const std::string& text) const;

private:
    friend void keepCaught(const std::string& message);
    QtMessageCatch* m_outer;
    std::vector<std::string> m_messages;
};

}  // namespace reelforge
